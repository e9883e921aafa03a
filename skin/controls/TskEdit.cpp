/*
 * Registers the skinned edit and its bound-label settings for form reading, and paints the edit
 * under a skin. WndProc routes skin commands to SkinCommand and leaves unskinned or windowless
 * edits to the framework. For skinned edits it splits painting: the native edit draws the client
 * in the colours ApplyStateColours sets, and the frame is copied from the cache bitmap that
 * RebuildImage composes. PaintFrame and PaintToContext rebuild that cache only when BGChanged is
 * set, and the message handlers set BGChanged when focus, hover, text or colour change. Most
 * messages end by passing their code to the bound label.
 */
#include "skin/controls/TskEdit.h"

#include "framework/FormReader.h"
#include "platform/DcSavers.h"
#include "platform/Gdi.h"
#include "platform/WindowPaint.h"
#include "skin/paint/ControlQueries.h"
#include "skin/paint/FrameMarks.h"
#include "skin/paint/SkinnedText.h"
#include "skin/paint/SoftShadow.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

// Adds a form reader for DisabledKind that maps the set's element names to flags and hands the
// result to apply, so each control class supplies its own setter without a shared base type.
void PublishDisabledKind(TClassInfo& info, void (*apply)(TPersistent&, TskDisabledKinds)) {
  info.AddProperty("DisabledKind", [apply](TPersistent& o, const TFormValue& v, TFormReader&) {
    apply(o, formvalue::Set(v, {{"dkBlended", dkBlended}, {"dkGrayed", dkGrayed}}));
  });
}

const TClassInfo& TskBoundLabel::StaticClassInfo() {
  // Built once, on the first call; it has no factory and is not registered here, since it is read
  // only as the edit's BoundLabel sub-object.
  static const TClassInfo info = [] {
    using C = TskBoundLabel;
    TClassInfo i("TskBoundLabel", &TPersistent::StaticClassInfo());
    publish::Bool(i, "Active", &C::SetActive);
    publish::Str(i, "Caption", &C::SetCaption);
    publish::Int(i, "Indent", &C::SetIndent);
    publish::Enum(i, "Layout", &C::SetLayout,
                  {{"sclLeft", sclLeft},
                   {"sclTopLeft", sclTopLeft},
                   {"sclTopCenter", sclTopCenter},
                   {"sclTopRight", sclTopRight}});
    publish::Int(i, "MaxWidth", &C::SetMaxWidth);
    publish::Bool(i, "UseSkinColor", &C::SetUseSkinColor);
    publish::SubObject(i, "Font", &C::Font);
    return i;
  }();
  return info;
}

TPersistent* TskBoundLabel::GetOwner() const {
  return &fEdit;
}

const TClassInfo& TskEdit::StaticClassInfo() {
  // Built once, on the first call: the framework edit is the parent class, the factory lets forms
  // create the edit, and the info is registered before it is returned.
  static const TClassInfo info = [] {
    TClassInfo i("TskEdit", &TEdit::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskEdit(o); });
    publish::SubObject(i, "SkinData", &TskEdit::SkinData);
    publish::SubObject(i, "BoundLabel", &TskEdit::BoundLabel);
    PublishDisabledKind(
        i, [](TPersistent& o, TskDisabledKinds k) { static_cast<TskEdit&>(o).SetDisabledKind(k); });
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskEdit::TskEdit(TComponent* owner) : TEdit(owner) {
  // The binding is initialised here and again in Loaded, after the form's SkinData values have
  // been read.
  fSkinData.Loaded();
}

// --- frame widths ---

int TskEdit::PlainFrameWidth() const {
  // The framework's edit always has a border: a 2-pixel client edge with Ctl3D, else a line.
  return Ctl3D() ? 2 : 1;
}

int TskEdit::FrameWidth() const {
  return PlainFrameWidth();
}

int TskEdit::TextFrameWidth() const {
  // Example: Ctl3D with a bevel kind and both bevels set gives 2 + 1 + 1 = 4; with bkNone the
  // bevel settings are ignored.
  int b = PlainFrameWidth();
  if (BevelKind() != bkNone)
    b += (BevelInner() != bvNone ? 1 : 0) + (BevelOuter() != bvNone ? 1 : 0);
  return b;
}

// --- the composed image ---

void TskEdit::RebuildImage() {
  fSkinData.InitCacheBmp();
  TBitmap* cache = fSkinData.CacheBmp();
  const int state = fSkinData.IsActive() ? 1 : 0;
  TParentBgRef ref = fSkinData.GetParentBgRef();
  PaintControlFace(fSkinData, ref, true, false, cache, {Left(), Top()}, {0, 0, Width(), Height()},
                   state);
  // The text goes on after the face so it lies over it, and before the disabled look so that look
  // covers the text too.
  DrawEditText();
  if (!Enabled()) {
    TWinControl* parent = Parent();
    BgFillColor = clFuchsia;
    // The disabled look is given the parent's colour, or the edit's own colour when there is no
    // parent.
    ApplyDisabledLook(*cache, fDisabledKind,
                      ColorToRGB(parent != nullptr ? parent->Color() : Color()), {Left(), Top()},
                      ref);
  }
  BgFillColor = clFuchsia;
  MaskFillColor = clFuchsia;
  fSkinData.BGChanged = false;
}

void TskEdit::DrawEditText() {
  TCanvas& canvas = fSkinData.CacheBmp()->Canvas();
  canvas.Font().Assign(Font());
  std::string text = Text();
  if (PasswordChar() != 0) {
    // One password character per character of the text, never the text itself.
    std::size_t characters = 0;
    // Counts UTF-8 code points by skipping continuation bytes: "é" is two bytes (0xC3 0xA9) but
    // gets one mask character.
    for (unsigned char c : text)
      characters += (c & 0xC0) != 0x80 ? 1 : 0;
    text.assign(characters, PasswordChar());
  }
  const int b = TextFrameWidth();
  // The text rectangle sits one pixel inside the text frame: Width 100 and b' 2 give left and top
  // 3 and right 98.
  WriteSkinText(canvas, text, true, fSkinData.IsActive(), fSkinData,
                DT_SINGLELINE | DT_NOPREFIX | DT_WORDBREAK,
                {b + 1, b + 1, Width() - b, Height() - b});
}

void TskEdit::PaintFrame() {
  if (!HandleAllocated() || fSkinData.IsUpdating())
    return;
  if (fSkinData.BGChanged)
    RebuildImage();
  PatchCornerPixels(fSkinData, 0, 15);
  HDC dc = GetWindowDC(Handle());
  if (dc == nullptr)
    return;
  CopyBorderStrips(dc, FrameWidth(), fSkinData.CacheBmp()->Canvas().Handle(), Height(), Width());
  ReleaseDC(Handle(), dc);
}

void TskEdit::PaintToContext(HDC dc) {
  // The updating flag is refreshed on every call, so a paint that arrives during an update leaves
  // the window as it is.
  fSkinData.Updating = fSkinData.IsUpdating();
  if (fSkinData.Updating)
    return;
  TWinControl* parent = Parent();
  // This uses PartlyOutside from the previous call, before it is recomputed below. An edit that
  // was clipped last time, or whose parent answers CMD_GET_HALF_VISIBLE with non-zero, therefore
  // rebuilds its image.
  fSkinData.BGChanged = fSkinData.BGChanged || fSkinData.PartlyOutside ||
                        (parent != nullptr && AskControl(parent, CMD_GET_HALF_VISIBLE, 0) != 0);
  if (parent != nullptr) {
    const TRect client = parent->ClientRect();
    // Example: a parent client rectangle of 0..200 and an edit at Left 190 with Width 20 give 210
    // > 200, so the edit is partly outside.
    fSkinData.PartlyOutside = Left() < client.Left || Top() < client.Top ||
                              Left() + Width() > client.Right || Top() + Height() > client.Bottom;
  } else {
    fSkinData.PartlyOutside = false;
  }
  if (fSkinData.BGChanged && !fSkinData.Painting)
    RebuildImage();
  PatchCornerPixels(fSkinData, 0, 15);
  const bool own = dc == nullptr;
  if (own) {
    if (!HandleAllocated())
      return;
    dc = GetWindowDC(Handle());
  }
  TBitmap& cache = *fSkinData.CacheBmp();
  BitBlt(dc, 0, 0, cache.Width(), cache.Height(), cache.Canvas().Handle(), 0, 0, SRCCOPY);
  if (own)
    ReleaseDC(Handle(), dc);
}

// --- messages ---

bool TskEdit::ApplyStateColours() {
  const TskGeneralData* section = fSkinData.Section();
  if (section == nullptr)
    return false;
  const bool active = fSkinData.IsActive();
  bool changed = false;
  // Only a real change is applied: setting a colour repaints, and that paint comes back here.
  if (!fSkinData.CustomColor()) {
    // The hot colours apply while the edit is active and the normal ones otherwise; a custom
    // colour or custom font colour is left as the user set it.
    const TColor color = active ? section->HotColor : section->Color;
    if (Color() != color) {
      SetColor(color);
      changed = true;
    }
  }
  if (!fSkinData.CustomFont()) {
    const TColor color = active ? section->HotFontColor[0] : section->FontColor[0];
    if (Font().Color() != color) {
      Font().SetColor(color);
      changed = true;
    }
  }
  return changed;
}

void TskEdit::RepaintFrame() {
  if (HandleAllocated())
    RedrawWindow(Handle(), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_NOCHILDREN);
}

void TskEdit::PrintClient(TMessage& message) {
  HDC dc = reinterpret_cast<HDC>(message.WParam);
  fSkinData.Updating = false;
  RebuildImage();
  PatchCornerPixels(fSkinData, 0, 15);
  const int b0 = PlainFrameWidth();
  CopyBorderStrips(dc, b0, fSkinData.CacheBmp()->Canvas().Handle(), Height(), Width());
  PaintToContext(dc);
  // The native edit prints its client area inside the frame.
  TDCStateSaver saved(dc);
  // The origin is moved by b0 and output is clipped to the inner area: Width 100 with b0 of 2
  // gives a clip 96 pixels wide.
  OffsetViewportOrgEx(dc, b0, b0, nullptr);
  IntersectClipRect(dc, 0, 0, Width() - 2 * b0, Height() - 2 * b0);
  TEdit::WndProc(message);
}

bool TskEdit::SkinCommand(TMessage& message) {
  const int command = SkinCommandOf(message.WParam);
  const bool mine = SkinCommandConcerns(command, message.LParam, fSkinData.GetSkinManager());
  switch (command) {
    case CMD_SKIN_REFRESH:
      fSkinData.HandleMessage(message);
      if (mine) {
        Invalidate();
        RepaintFrame();
      }
      return true;
    case CMD_GET_PAINTS_BG:
      // An edit's face counts as one colour for its children and wrappers.
      message.Result = message.LParam = 0;
      return true;
    case CMD_PARENT_PAINTED:
      if (fSkinData.Skinned() && fSkinData.IsUpdating()) {
        fSkinData.Updating = false;
        Invalidate();
        RepaintFrame();
      }
      return true;
    case CMD_SET_PAINTING:
      fSkinData.HandleMessage(message);
      // A non-zero argument in WParam asks for the image to be recomposed at once.
      if (fSkinData.Skinned() && SkinCommandArgument(message.WParam) != 0)
        RebuildImage();
      return true;
    default:
      return false;
  }
}

void TskEdit::WndProc(TMessage& message) {
  if (message.Msg == SM_SKINCMD) {
    if (!SkinCommand(message))
      fSkinData.HandleMessage(message);
    return;
  }
  // Without a skin, or before the window exists, the edit behaves as the framework's edit and
  // still keeps the label in step.
  if (!fSkinData.Skinned() || !HandleAllocated()) {
    if (!fSkinData.HandleMessage(message))
      TEdit::WndProc(message);
    fBoundLabel.EditChanged(message.Msg);
    return;
  }
  const bool wasActive = fSkinData.IsActive();
  switch (message.Msg) {
    case WM_PAINT:
      fSkinData.Updating = fSkinData.IsUpdating();
      if (fSkinData.Updating) {
        // ValidateRect marks the whole client valid, so Windows stops sending WM_PAINT while
        // painting is held back.
        ValidateRect(Handle(), nullptr);
        message.Result = 0;
        return;
      }
      ApplyStateColours();
      TEdit::WndProc(message);
      return;
    case WM_ERASEBKGND:
    case CN_DRAWITEM:
      if (!fSkinData.IsUpdating())
        TEdit::WndProc(message);
      else
        message.Result = 1;
      return;
    case WM_NCPAINT:
      // The skinned frame replaces the native one.
      PaintFrame();
      message.Result = 0;
      return;
    case WM_PRINTCLIENT:
      PrintClient(message);
      return;
    case CM_COLORCHANGED:
      // With a custom colour the new colour belongs in the composed image, so the image is marked
      // stale.
      if (fSkinData.CustomColor())
        fSkinData.BGChanged = true;
      break;
    default:
      break;
  }
  if (!fSkinData.HandleMessage(message))
    TEdit::WndProc(message);
  if ((ComponentState() & csDestroying) || !HandleAllocated()) {
    fBoundLabel.EditChanged(message.Msg);
    return;
  }
  switch (message.Msg) {
    case WM_SIZE:
      RepaintFrame();
      break;
    case WM_KILLFOCUS:
    case CM_EXIT:
      fSkinData.Focused = false;
      fSkinData.MouseAbove = false;
      fSkinData.BGChanged = true;
      if (Visible()) {
        Invalidate();
        RepaintFrame();
      }
      break;
    case WM_SETTEXT:
    case WM_SETFONT:
    case CM_FONTCHANGED:
    case CM_VISIBLECHANGED:
    case CM_ENABLEDCHANGED:
    case CM_TEXTCHANGED:
      // Text, font, visibility and enabled changes alter the composed image; while the form is
      // loading they are ignored.
      if (!(ComponentState() & csLoading)) {
        fSkinData.Invalidate();
        RepaintFrame();
      }
      break;
    default:
      // Focus gained or the mouse came or went: the frame and colours show the new state.
      if (fSkinData.IsActive() != wasActive) {
        fSkinData.BGChanged = true;
        Invalidate();
        RepaintFrame();
      }
      break;
  }
  fBoundLabel.EditChanged(message.Msg);
}
void TskEdit::Loaded() {
  TEdit::Loaded();
  fSkinData.Loaded();
}
