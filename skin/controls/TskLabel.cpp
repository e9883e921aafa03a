/*
 * Implements three skinned labels. A base label takes skin font colours and paints an optional
 * skin section behind its text. A plain label follows the skin's global font colour only when
 * asked. An effects label draws a blurred shadow or glow under its text. Colours are set on the
 * font at the start of each paint while the file-wide gLabelPainting flag is up, so the
 * font-change message and the Invalidate calls they cause are dropped. The effects label keeps its
 * blurred image in fMask and rebuilds it only after an Invalidate outside painting, or when its
 * shadow is not buffered.
 */
#include "skin/controls/TskLabel.h"

#include "framework/FormReader.h"
#include "platform/DcSavers.h"
#include "skin/paint/ColorMath.h"
#include "skin/paint/PaintTypes.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/paint/TextGlow.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

// Set while a label takes its colours at the start of a paint: the font change that causes
// neither re-measures nor repaints the label.
bool gLabelPainting = false;

// Passed to LerpColor as the blend factor towards the parent's background when a disabled label is
// drawn under a skin.
constexpr double kDisabledTextShare = 0.4;
// A section FontColor entry holding this value counts as unset, and TextColor then falls back to
// the kind's colour.
constexpr TColor kNoColor = -1;

class TPaintGuard {
 public:
  // Setting and clearing the flag in a guard object clears it again even if the paint throws.
  TPaintGuard() { gLabelPainting = true; }
  ~TPaintGuard() { gLabelPainting = false; }
  TPaintGuard(const TPaintGuard&) = delete;
  TPaintGuard& operator=(const TPaintGuard&) = delete;
};

const TskGeneralData* SectionOf(const TskSkinManager* manager, int index) {
  // Returns null when there is no manager or IsValidSection rejects the index, including the -1
  // that SkinSectionIndex gives for no section.
  if (!manager || !manager->IsValidSection(index))
    return nullptr;
  return &manager->Tables().GeneralData()[index];
}

}  // namespace

TskSkinManager* ActiveDefaultManager() {
  // DefaultManager counts only once its skin data is loaded. Every label lookup goes through here,
  // so with no loaded skin the labels draw as plain labels.
  return DefaultManager && DefaultManager->SkinData().Loaded ? DefaultManager : nullptr;
}

// --- TskCustomLabel ------------------------------------------------------------------------

const TClassInfo& TskCustomLabel::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskCustomLabel", &TCustomLabel::StaticClassInfo());
    publish::Str(i, "SkinSection", &TskCustomLabel::SetSkinSection);
    return i;
  }();
  return info;
}

TskCustomLabel::TskCustomLabel(TComponent* owner) : TCustomLabel(owner) {
  SetTransparent(true);
}

void TskCustomLabel::SetSkinSection(const std::string& section) {
  if (section == fSkinSection)
    return;
  fSkinSection = section;
  Invalidate();
}

TFont& TskCustomLabel::GetFont() {
  if (TskSkinManager* manager = ActiveDefaultManager()) {
    const TColor global = manager->GlobalFontColor();
    // clFuchsia marks "no global colour", and the font then keeps its own colour.
    if (global != clFuchsia)
      Font().SetColor(global);
  }
  return Font();
}

int TskCustomLabel::SkinSectionIndex() const {
  TskSkinManager* manager = ActiveDefaultManager();
  if (fSkinSection.empty() || !manager)
    return -1;
  // The first section of a skin is a section like any other: a label may be skinned with it.
  return manager->FindSection(fSkinSection);
}

void TskCustomLabel::Invalidate() {
  if (gLabelPainting)
    return;
  TCustomLabel::Invalidate();
}

void TskCustomLabel::Paint() {
  if (!gLabelPainting) {
    TPaintGuard guard;
    // Virtual: for TskLabel this only applies the global colour when UseSkinColor is on. The
    // section's first font colour, if any, overrides it either way.
    GetFont();
    if (const TskGeneralData* section = SectionOf(ActiveDefaultManager(), SkinSectionIndex()))
      Font().SetColor(section->FontColor[0]);
    Canvas().Font().Assign(Font());
  }
  PaintSectionBehind();
  TCustomLabel::Paint();
}

void TskCustomLabel::PaintSectionBehind() {
  const int index = SkinSectionIndex();
  if (index < 0)
    return;
  // The parent's cached image shows through a see-through section.
  TParentBgRef ref;
  if (TWinControl* parent = Parent()) {
    // The shared reference is cleared before asking, so a parent that does not answer leaves it
    // not ready. It is copied at once because every label uses the same global.
    SharedBgRef.Ready = false;
    AskControl(parent, CMD_GET_CACHE, 0);
    ref = SharedBgRef;
  }
  PaintSectionToDC(index, fSkinSection, ref, ActiveDefaultManager(), Canvas().Handle(),
                   {Left(), Top()}, {0, 0, Width(), Height()}, 0, true);
}

std::string TskCustomLabel::DrawnCaption(UINT flags) const {
  std::string text = Caption();
  // Only while measuring: an empty caption, or a lone "&" that prefix handling would swallow, gets
  // a space, so there is a character to measure.
  if ((flags & DT_CALCRECT) && (text.empty() || (ShowAccelChar() && text == "&")))
    text += " ";
  return text;
}

UINT TskCustomLabel::DrawnFlags(UINT flags) const {
  if (!ShowAccelChar())
    flags |= DT_NOPREFIX;
  return DrawTextBiDiModeFlags(flags);
}

TColor TskCustomLabel::ParentBackgroundColor() const {
  TWinControl* parent = Parent();
  if (!parent)
    return ColorToRGB(Color());
  // Same pattern as the cache request: the sentinel is set, the parent may overwrite it, and it is
  // reset so the next asker starts clean. An unchanged sentinel falls back to the parent's own
  // colour.
  BgFillColor = clFuchsia;
  AskControl(parent, CMD_GET_BG_COLOR, 0);
  const TColor answer = BgFillColor;
  BgFillColor = clFuchsia;
  return answer != clFuchsia ? answer : ColorToRGB(parent->Color());
}

void TskCustomLabel::DoDrawText(TRect& rect, UINT flags) {
  // Enabled labels, and disabled ones with no loaded skin, draw as the framework draws them. Only
  // a disabled skinned label is faded towards its parent's background.
  if (Enabled() || !ActiveDefaultManager()) {
    TCustomLabel::DoDrawText(rect, flags);
    return;
  }
  const std::string text = DrawnCaption(flags);
  flags = DrawnFlags(flags);
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(bsClear);
  canvas.Font().SetColor(
      LerpColor(ColorToRGB(Font().Color()), ParentBackgroundColor(), kDisabledTextShare));
  TDCStateSaver saved(canvas.Handle());
  CanvasDrawText(canvas, text, rect, flags);
}

bool TskCustomLabel::SkinRemoved() {
  Font().SetColor(clWindowText);
  return false;
}

void TskCustomLabel::WndProc(TMessage& m) {
  switch (m.Msg) {
    case CM_FONTCHANGED:
      // The colour a paint takes changes no size.
      if (gLabelPainting)
        return;
      break;
    case SM_SKINCMD:
      // Only the removal of the DefaultManager's skin matters to labels. SkinRemoved decides
      // whether the message stops here: the base resets the colour and lets it go on, while
      // TskLabel stops it.
      if (SkinCommandOf(m.WParam) == CMD_SKIN_REMOVE && DefaultManager &&
          m.LParam == reinterpret_cast<LPARAM>(DefaultManager) && SkinRemoved()) {
        return;
      }
      break;
    default:
      break;
  }
  TCustomLabel::WndProc(m);
}

// --- TskLabel ------------------------------------------------------------------------------

const TClassInfo& TskLabel::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskLabel", &TskCustomLabel::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskLabel(o); });
    publish::Bool(i, "UseSkinColor", &TskLabel::SetUseSkinColor);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskLabel::TskLabel(TComponent* owner) : TskCustomLabel(owner) {}

void TskLabel::SetUseSkinColor(bool on) {
  fUseSkinColor = on;
  Invalidate();
}

TFont& TskLabel::GetFont() {
  // With UseSkinColor off, the skin's global colour is not applied. A skin section's colour is
  // still applied in Paint.
  return fUseSkinColor ? TskCustomLabel::GetFont() : Font();
}

bool TskLabel::SkinRemoved() {
  // The font is reset only when it had been following the skin; a colour the label kept for itself
  // is left alone.
  if (fUseSkinColor)
    Font().SetColor(clWindowText);
  return true;
}

// --- TskShadow, TskKind --------------------------------------------------------------------

const TClassInfo& TskShadow::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskShadow", &TPersistent::StaticClassInfo());
    publish::Enum(i, "Mode", &TskShadow::SetMode,
                  {{"smNone", smNone}, {"smCustom", smCustom}, {"smSkin1", smSkin1}});
    publish::Color(i, "Color", &TskShadow::SetColor);
    publish::Int(i, "BlurCount", &TskShadow::SetBlurCount);
    publish::Int(i, "Distance", &TskShadow::SetDistance);
    return i;
  }();
  return info;
}

TPersistent* TskShadow::GetOwner() const {
  return &fLabel;
}

void TskShadow::StoreColor(TColor color) {
  // The colour is stored split into RGB components. DoDrawText also calls this in smSkin1 mode, so
  // the stored colour follows the skin while fColor keeps the published value.
  const TColor rgb = ColorToRGB(color);
  fRed = GetRValue(rgb);
  fGreen = GetGValue(rgb);
  fBlue = GetBValue(rgb);
}

void TskShadow::SetMode(TskShadowMode mode) {
  if (mode != fMode) {
    fMode = mode;
    fLabel.Invalidate();
  }
}

void TskShadow::SetColor(TColor color) {
  if (color != fColor) {
    fColor = color;
    StoreColor(color);
    fLabel.Invalidate();
  }
}

void TskShadow::SetBlurCount(int count) {
  if (count != fBlurCount) {
    fBlurCount = count;
    fLabel.Invalidate();
  }
}

void TskShadow::SetDistance(int distance) {
  if (distance != fDistance) {
    fDistance = distance;
    fLabel.Invalidate();
  }
}

const TClassInfo& TskKind::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskKind", &TPersistent::StaticClassInfo());
    publish::Enum(i, "KindType", &TskKind::SetKindType,
                  {{"ktStandard", ktStandard}, {"ktCustom", ktCustom}, {"ktSkin", ktSkin}});
    publish::Color(i, "Color", &TskKind::SetColor);
    return i;
  }();
  return info;
}

TPersistent* TskKind::GetOwner() const {
  return &fLabel;
}

void TskKind::SetKindType(TskKindType type) {
  if (type != fKindType) {
    fKindType = type;
    fLabel.Invalidate();
  }
}

void TskKind::SetColor(TColor color) {
  if (color != fColor) {
    fColor = color;
    fLabel.Invalidate();
  }
}

// --- TskLabelFX ----------------------------------------------------------------------------

const TClassInfo& TskLabelFX::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskLabelFX", &TskCustomLabel::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskLabelFX(o); });
    publish::SubObject(i, "Shadow", &TskLabelFX::Shadow);
    publish::SubObject(i, "Kind", &TskLabelFX::Kind);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskLabelFX::TskLabelFX(TComponent* owner) : TskCustomLabel(owner) {}

void TskLabelFX::Invalidate() {
  // Only an Invalidate outside painting marks the effect image stale, so the colour changes Paint
  // makes do not force a rebuild.
  if (!gLabelPainting)
    fNeedInvalidate = true;
  TskCustomLabel::Invalidate();
}

TskEffect TskLabelFX::EffectValues() const {
  if (fShadow.Mode() == smSkin1) {
    if (TskSkinManager* manager = ActiveDefaultManager()) {
      const TskSkinData& skin = manager->SkinData();
      // A skin whose Shadow1Blur is -1 defines no shadow, and the label's own shadow settings are
      // used instead.
      if (skin.Shadow1Blur != -1)
        return {skin.Shadow1Color, skin.Shadow1Blur, skin.Shadow1Offset};
    }
  }
  return {fShadow.Color(), fShadow.BlurCount(), fShadow.Distance()};
}

TColor TskLabelFX::TextColor() const {
  switch (fKind.KindType()) {
    case ktStandard:
      return Color();
    case ktCustom:
      return fKind.Color();
    case ktSkin:
      break;
  }
  if (TskSkinManager* manager = ActiveDefaultManager()) {
    const TskGeneralData* global = SectionOf(manager, manager->FindSection("GLOBALINFO"));
    if (global && global->FontColor[1] != kNoColor)
      return global->FontColor[1];
  }
  return fKind.Color();
}

void TskLabelFX::DoDrawText(TRect& rect, UINT flags) {
  if (fShadow.Mode() == smNone) {
    TskCustomLabel::DoDrawText(rect, flags);
    return;
  }
  const TskEffect effect = EffectValues();
  if (fShadow.Mode() == smSkin1)
    fShadow.StoreColor(effect.Color);
  const std::string text = DrawnCaption(flags);
  flags = DrawnFlags(flags);
  TCanvas& canvas = Canvas();
  canvas.Font().Assign(Font());
  canvas.Brush().SetStyle(bsClear);
  TDCStateSaver saved(canvas.Handle());

  if (!Enabled()) {
    // Embossed: a light copy one pixel down and right under the shadow-coloured text.
    canvas.Font().SetColor(clBtnHighlight);
    TRect light = rect.Offset(1, 1);
    CanvasDrawText(canvas, text, light, flags);
    canvas.Font().SetColor(clBtnShadow);
    CanvasDrawText(canvas, text, rect, flags);
    return;
  }
  canvas.Font().SetColor(TextColor());
  const bool measuring = (flags & DT_CALCRECT) != 0;
  // A missing colour or a blur count of 0 draws the text alone, as does any measuring pass.
  const bool hasEffect = effect.Color != clNone && effect.BlurCount != 0;
  if (measuring || !hasEffect) {
    CanvasDrawText(canvas, text, rect, flags);
    if (measuring && hasEffect) {
      // Room for the effect around the text, so that an auto-sized label shows all of it.
      fOffsTopLeft = std::min(0, effect.Distance - effect.BlurCount);
      fOffsRightBottom = std::max(0, effect.Distance + effect.BlurCount);
      rect.Right += fOffsRightBottom - fOffsTopLeft;
      rect.Bottom += fOffsRightBottom - fOffsTopLeft;
    }
    return;
  }
  // The effect image is reused between paints unless it was marked stale or the shadow is not
  // buffered.
  if (fNeedInvalidate || !fShadow.Buffered)
    RebuildEffect(rect, flags, text, effect);
  BitBlt(canvas.Handle(), 0, 0, fMask.Width(), fMask.Height(), fMask.Canvas().Handle(), 0, 0,
         SRCCOPY);
  // This undoes the growth from measuring. With the offsets -1 and 5, the text starts 1 pixel in
  // from the left and top and ends 5 pixels short of the right and bottom, so the glow fits around
  // it.
  TRect textRect{rect.Left - fOffsTopLeft, rect.Top - fOffsTopLeft, rect.Right - fOffsRightBottom,
                 rect.Bottom - fOffsRightBottom};
  CanvasDrawText(canvas, text, textRect, flags);
}

void TskLabelFX::RebuildEffect(const TRect& rect, UINT flags, const std::string& text,
                               const TskEffect& effect) {
  const int w = std::max(0, rect.Width());
  const int h = std::max(0, rect.Height());
  fMask.SetSize(w, h);
  for (int y = 0; y < h; ++y)
    std::fill_n(fMask.ScanLine(y), 4 * static_cast<std::size_t>(w), std::uint8_t{0});
  TCanvas& maskCanvas = fMask.Canvas();
  {
    TDCStateSaver saved(maskCanvas.Handle());
    maskCanvas.Font().Assign(Font());
    maskCanvas.Font().SetColor(clWhite);
    maskCanvas.Brush().SetStyle(bsClear);
    const int d = effect.Distance;
    // The mask text sits Distance pixels down and right of where the visible text goes, inside the
    // same margins.
    TRect lit{rect.Left + d - fOffsTopLeft, rect.Top + d - fOffsTopLeft,
              rect.Right + d - fOffsRightBottom, rect.Bottom + d - fOffsRightBottom};
    CanvasDrawText(maskCanvas, text, lit, flags);
  }
  // The blurred white text becomes the per-pixel strength used by ComposeGlow.
  BlurTextGrid(fMask, effect.BlurCount, fMaskBits);
  const TColor effectColor = fShadow.StoredColor();
  if (Transparent()) {
    // The background painted so far is what the glow fades into.
    BitBlt(maskCanvas.Handle(), 0, 0, w, h, Canvas().Handle(), 0, 0, SRCCOPY);
    ComposeGlow(fMask, fMaskBits, effectColor, true, 0);
  } else {
    // An opaque label blends its glow into its own background colour instead.
    ComposeGlow(fMask, fMaskBits, effectColor, false, ColorToRGB(Color()));
  }
  fNeedInvalidate = false;
}
