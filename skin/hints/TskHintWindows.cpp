/*
 * Draws the hint windows. One base class handles sizing, placement, display and painting, the
 * subclasses are registered here, and the rectangle one shifts its anchor. CalcHintRect measures
 * the text and adds margins, shadow, tail and ellipse growth. ActivateHint places the window by
 * its anchor, sizes the manager's shared work bitmap to it, and shows it either as a layered
 * window composed in one pass (ShowLayered) or over a captured copy of the screen that Paint
 * redraws (ShowOverCapture). Both paths combine RenderBody, PaintShadow and a shape mask in which
 * 255 marks outside and 0 the body, all set up through ActiveHintManager.
 */
#include "skin/hints/TskHintWindows.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "framework/SysUtils.h"
#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"
#include "skin/hints/TskHtml.h"
#include "skin/paint/BitmapFactory.h"
#include "skin/paint/FrameMarks.h"
#include "skin/paint/KeyedCopy.h"
#include "skin/paint/PaintTypes.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

// 31 fade steps of 8 ms each, plus a presenter poll per step, so a fade lasts at least about a
// quarter of a second.
constexpr int kFadeSteps = 31;
constexpr auto kFadeStepPause = std::chrono::milliseconds(8);
// Measuring and plain drawing share these flags, so the measured box matches the drawn text.
constexpr UINT kPlainTextFlags = DT_WORDBREAK | DT_CENTER | DT_NOPREFIX;

// std::nearbyint in the default rounding mode rounds halves to the even neighbour: 2.5 gives 2 and
// 3.5 gives 4.
int RoundEven(double v) {
  return static_cast<int>(std::nearbyint(v));
}

// Example: transparency 20 gives round(80 * 2.55) = 204. Results outside the byte range are
// clamped to 0 or 255.
BYTE AlphaOfTransparency(int transparency) {
  return static_cast<BYTE>(std::clamp(RoundEven((100 - transparency) * 2.55), 0, 255));
}

void FillWhite(TBitmap& bmp) {
  FillSolidRect(bmp.Canvas().Handle(), {0, 0, bmp.Width(), bmp.Height()}, clWhite);
}

// CalcHintRect looks up the skin only when the default skin manager is active and its skin data is
// loaded.
bool ManagerActive() {
  return DefaultManager && DefaultManager->Active() && DefaultManager->SkinData().Loaded;
}

}  // namespace

// The layered display path needs the platform to expose UpdateLayeredWindow; without it, hints are
// shown over a screen capture.
bool LayeredWindowsAvailable() {
  return LookupUpdateLayeredWindow() != nullptr;
}

// --- class information -------------------------------------------------------------------------

const TClassInfo& TskCustomHintWindow::StaticClassInfo() {
  static const TClassInfo info("TskCustomHintWindow", &THintWindow::StaticClassInfo());
  return info;
}
const TClassInfo& TskSimplyHintWindow::StaticClassInfo() {
  static const TClassInfo info("TskSimplyHintWindow", &TskCustomHintWindow::StaticClassInfo());
  return info;
}
const TClassInfo& TskComicsHintWindow::StaticClassInfo() {
  static const TClassInfo info("TskComicsHintWindow", &TskCustomHintWindow::StaticClassInfo());
  return info;
}
const TClassInfo& TskEllipseHintWindow::StaticClassInfo() {
  static const TClassInfo info("TskEllipseHintWindow", &TskCustomHintWindow::StaticClassInfo());
  return info;
}
const TClassInfo& TskBalloonHintWindow::StaticClassInfo() {
  static const TClassInfo info("TskBalloonHintWindow", &TskCustomHintWindow::StaticClassInfo());
  return info;
}

// --- construction --------------------------------------------------------------------------------

TskCustomHintWindow::TskCustomHintWindow(TComponent* owner) : THintWindow(owner) {}

TskCustomHintWindow::~TskCustomHintWindow() = default;

void TskCustomHintWindow::CreateParams(TCreateParams& p) {
  THintWindow::CreateParams(p);
  p.Style = WS_POPUP;  // no border: the hint draws its own outline
  // CS_SAVEBITS asks the system to keep the pixels under the popup and restore them when it hides.
  p.ClassStyle = CS_SAVEBITS;
}

// --- helpers -------------------------------------------------------------------------------------

bool TskCustomHintWindow::SkinMode() const {
  return ActiveHintManager && ActiveHintManager->UsesSkinData();
}

// The pixels kept for the shadow at the right and bottom. It is 0 without a manager or with the
// shadow off, which includes skin mode.
int TskCustomHintWindow::ShadowShift() {
  TskHintManager* m = ActiveHintManager;
  return m && m->HintKind().ShadowEnabled() ? m->HintKind().ShadowOffset : 0;
}

// side is 0 for left, 1 for top, 2 for right and 3 for bottom, matching WL, WT, WR and WB. A
// common BorderWidth wins, then the side's own width, else a third of one mask frame. Example: a
// mask 90 pixels wide with one image gives 30 for left and right.
int TskCustomHintWindow::SkinBorderWidth(int side) const {
  if (fBorderIndex < 0 || !DefaultManager || !DefaultManager->IsValidMask(fBorderIndex))
    return 0;
  const TskMaskData& mask =
      DefaultManager->Tables().Masks()[static_cast<std::size_t>(fBorderIndex)];
  if (mask.BorderWidth >= 1)
    return mask.BorderWidth;
  const int fields[4] = {mask.WL, mask.WT, mask.WR, mask.WB};
  if (fields[side] >= 1)
    return fields[side];
  if (side == 0 || side == 2)
    return mask.R.Width() / (std::max<int>(1, mask.ImageCount) * 3);
  return mask.R.Height() / ((mask.MaskType + 1) * 3);
}

// Collects the geometry shared by the shape, shadow and outline painters from the work bitmap's
// current size. It only fits the hint after ActivateHint has sized that bitmap.
THintShape TskCustomHintWindow::Shape() {
  THintShape s;
  s.Style = Kind();
  TBitmap& work = ActiveHintManager->WorkBitmap();
  s.Width = work.Width();
  s.Height = work.Height();
  s.Body = GetBodyRect();
  s.Tip = GetTailTip();
  s.MousePos = fMousePos;
  s.Radius = ActiveHintManager->HintKind().Radius;
  s.ShadowOffset = ActiveHintManager->HintKind().ShadowOffset;
  s.BubbleCount = fBubbleCount;
  s.BubbleDivisor = fBubbleDivisor;
  return s;
}

void TskCustomHintWindow::ApplyTextFont(TCanvas& canvas) {
  // In skin mode the text uses the screen's hint font; otherwise it uses the font stored in the
  // manager's kind.
  if (SkinMode() && Screen)
    canvas.Font().Assign(Screen->HintFont());
  else
    canvas.Font().Assign(ActiveHintManager->HintKind().Font());
}

// --- size ----------------------------------------------------------------------------------------

void TskCustomHintWindow::MeasureText(const std::string& text, TRect& r) {
  TskHintManager& m = *ActiveHintManager;
  TBitmap& work = m.WorkBitmap();
  // The work bitmap gets at least 1×1 so that its canvas can measure before the first hint has
  // sized it.
  if (work.Width() < 1 || work.Height() < 1)
    work.SetSize(std::max(1, work.Width()), std::max(1, work.Height()));
  ApplyTextFont(work.Canvas());
  // HTML rendering returns the rendered extent. A parse error falls back to plain measuring and
  // marks the hint as plain, so PaintContent draws it the same way.
  if (m.HTMLMode()) {
    try {
      TskHtml html;
      html.Init(work, text, r);
      r = html.Render();
      return;
    } catch (const EConvertError&) {
      // A tag the dialect cannot read: the hint shows its text as it stands.
      fPlainText = true;
    }
  }
  CanvasDrawText(work.Canvas(), text, r,
                 DrawTextBiDiModeFlags(DT_CALCRECT | kPlainTextFlags | DT_VCENTER));
}

TRect TskCustomHintWindow::CalcHintRect(int, const std::string& hint, void*) {
  TskHintManager* m = ActiveHintManager;
  // A supplied content frame fixes the size to the frame's own, with no text, margins or shadow
  // added.
  if (m && m->ContentFrame)
    return {0, 0, m->ContentFrame->Width(), m->ContentFrame->Height()};
  if (!m)
    return {};
  // Reset for each hint, so an earlier HTML failure does not force plain text.
  fPlainText = false;
  const TskHintKind& k = m->HintKind();
  const bool skin = SkinMode();
  // An unknown section falls back to the EDIT section and its border mask. The texture is looked
  // up under the name of the section that was found.
  if (skin && ManagerActive()) {
    fSkinIndex = DefaultManager->FindSection(m->SkinSection());
    if (fSkinIndex == -1) {
      fSkinIndex = DefaultManager->FindSection("EDIT");
      fBorderIndex = DefaultManager->FindMaskExact("EDIT", "BORDERSMASK");
    } else {
      fBorderIndex = DefaultManager->FindMaskExact(m->SkinSection(), "BORDERSMASK");
    }
    const std::string section = fSkinIndex >= 0
                                    ? DefaultManager->Tables()
                                          .GeneralData()[static_cast<std::size_t>(fSkinIndex)]
                                          .SectionName
                                    : std::string();
    fTextureIndex = DefaultManager->FindTexture(fSkinIndex, section, "PATTERN");
  }
  TRect r{0, 0, k.MaxWidth, 0};
  MeasureText(hint, r);
  const TskHintStyle style = Kind();
  // Ellipse and balloon bodies are at least 50 pixels wide.
  if ((style == hsEllipse || style == hsBalloon) && r.Width() < 50)
    r.Right = r.Left + 50;
  // Skin mode pads by the skin's border widths plus 4 on each side; the drawn styles pad by margin
  // plus outline on both sides.
  if (skin) {
    r.Right += SkinBorderWidth(0) + SkinBorderWidth(2) + 8;
    r.Bottom += SkinBorderWidth(1) + SkinBorderWidth(3) + 8;
  } else {
    r.Right += (k.MarginH + k.BevelWidth) * 2;
    r.Bottom += (k.MarginV + k.BevelWidth) * 2;
  }
  const int s = ShadowShift();
  r.Right += s;
  r.Bottom += s;
  fExtraWidth = 0;
  fExtraHeight = 0;
  // The tail and the ellipse growth apply only to drawn styles other than the rectangle. The
  // growth uses d = diagonal minus width: a 100×50 box gives d ≈ 11.8, which adds round(100 * 11.8
  // / 50) = 24 to the width and round(11.8 * 50 / 100) = 6 to the height. PaintContent later
  // insets by half of each.
  if (!skin && style != hsSimply) {
    r.Bottom += k.ExOffset;
    if (style == hsEllipse || style == hsBalloon) {
      const double w = r.Width();
      const double h = r.Height();
      if (w > 0 && h > 0) {
        const double d = std::sqrt(w * w + h * h) - w;
        fExtraWidth = RoundEven(w * d / h);
        fExtraHeight = RoundEven(d * h / w);
      }
      r.Right += fExtraWidth;
      r.Bottom += fExtraHeight;
    }
  }
  return r;
}

// --- placement and display -----------------------------------------------------------------------

TPoint TskCustomHintWindow::GetAnchor() {
  TskHintManager* m = ActiveHintManager;
  // A position settled by the show-hint event is used once. ActivateHint then resets X to -1, so
  // later hints follow the cursor.
  if (m && m->LastHintPos.X != -1)
    return m->LastHintPos;
  TPoint p{};
  GetCursorPos(&p);
  return p;
}

TPoint TskSimplyHintWindow::GetAnchor() {
  TPoint p = TskCustomHintWindow::GetAnchor();
  // Outside skin mode, the rectangle hint opens 16 pixels below the anchor.
  if (!SkinMode())
    p.Y += 16;
  return p;
}

void TskCustomHintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
  TskHintManager* m = ActiveHintManager;
  // Nothing is shown without an active manager or with hsNone.
  if (!m || m->HintKind().Style() == hsNone)
    return;
  HWND h = Handle();
  const bool layered = LayeredWindowsAvailable();
  // GCL_STYLE belongs to the window class, so this switches the system drop shadow for every
  // window of the class: on for skinned layered hints, off otherwise.
  const auto classStyle = static_cast<UINT>(GetClassLong(h, GCL_STYLE));
  const UINT wanted =
      SkinMode() && layered ? (classStyle | CS_DROPSHADOW) : (classStyle & ~CS_DROPSHADOW);
  if (wanted != classStyle)
    SetClassLong(h, GCL_STYLE, static_cast<LONG_PTR>(wanted));

  SetCaption(hint);
  const TPoint anchor = GetAnchor();
  const int w = rect.Width();
  const int hh = rect.Height();
  TRect r{anchor.X, anchor.Y, anchor.X + w, anchor.Y + hh};
  // The default side is applied by moving the rectangle up and/or left of the anchor.
  fMousePos = m->DefaultMousePos();
  if (fMousePos == mpLeftBottom || fMousePos == mpRightBottom)
    r = r.Offset(0, -hh);
  if (fMousePos == mpRightTop || fMousePos == mpRightBottom)
    r = r.Offset(-w, 0);

  // Keep the hint on the desktop, flipping it to the other side of the anchor where needed.
  const TRect desk = Screen ? Screen->DesktopRect() : TRect{0, 0, 1024, 768};
  // Each overflow moves the hint to the other side of the anchor. Example: anchor (1000, 700), a
  // 200×100 hint and a 1024×768 desktop. The bottom would be 800, so Top becomes 600; the right
  // edge would be 1200, so Left becomes 800.
  bool fitted = false;
  if (r.Top + hh > desk.Bottom) {
    r.Top = anchor.Y - hh;
    fitted = true;
  }
  if (r.Top < desk.Top) {
    r.Top = anchor.Y;
    fitted = true;
  }
  if (r.Left + w > desk.Right) {
    r.Left = anchor.X - w;
    fitted = true;
  }
  if (r.Left < desk.Left) {
    r.Left = anchor.X;
    fitted = true;
  }
  r.Right = r.Left + w;
  r.Bottom = r.Top + hh;
  // After a move, fMousePos is worked out from where the hint ended up, and the body and tail
  // geometry use it. In the example the hint lies above and left of the anchor, which gives
  // mpRightBottom.
  if (fitted) {
    const bool above = r.Bottom <= anchor.Y && r.Top < anchor.Y;
    const bool left = r.Right <= anchor.X && r.Left < anchor.X;
    fMousePos = above ? (left ? mpRightBottom : mpLeftBottom) : (left ? mpRightTop : mpLeftTop);
  }
  fPlaced = r;
  // The shared work bitmap takes the hint's size. The cached mask belonged to the previous size,
  // so it is dropped.
  m->WorkBitmap().SetSize(std::max(0, w), std::max(0, hh));
  fShapeMask.reset();

  // A hint still up from before goes first, so that it is neither captured nor faded over.
  if (IsWindowVisible(h))
    ShowWindow(h, SW_HIDE);
  SetBounds(r.Left, r.Top, w, hh);
  if (layered)
    ShowLayered(r);
  else
    ShowOverCapture(r);
  m->LastHintPos.X = -1;
}

void TskCustomHintWindow::ShowLayered(const TRect& r) {
  TskHintManager& m = *ActiveHintManager;
  HWND h = Handle();
  const int w = r.Width();
  const int hh = r.Height();
  SetWindowPos(h, HWND_TOPMOST, r.Left, r.Top, w, hh, SWP_NOACTIVATE);

  // The layered image: the body where the shape is, the shadow's darkness as alpha elsewhere.
  UpdateShapeAndRegion();
  // RenderBody runs once the mask is built. The work bitmap is then reused as the shadow canvas,
  // filled white first.
  fRenderedImage = RenderBody();
  TBitmap& work = m.WorkBitmap();
  FillWhite(work);
  if (m.HintKind().ShadowEnabled())
    PaintShadow(work);
  fLayeredImage = NewBitmap32(w, hh);
  for (int y = 0; y < hh; ++y) {
    const std::uint8_t* maskRow = fShapeMask->ScanLine(y);
    const std::uint8_t* bodyRow = fRenderedImage->ScanLine(y);
    const std::uint8_t* shadowRow = work.ScanLine(y);
    std::uint8_t* out = fLayeredImage->ScanLine(y);
    for (int x = 0; x < w; ++x) {
      // Mask 255 is outside the body: colour 0 and alpha 255 minus the shadow value, so a shadow
      // pixel of 191 gives alpha 64 and untouched white gives 0. Body pixels are copied fully
      // opaque. Colour 0 keeps the premultiplied form that AC_SRC_ALPHA expects.
      if (maskRow[x * 3] == 255) {
        out[x * 4 + 0] = 0;
        out[x * 4 + 1] = 0;
        out[x * 4 + 2] = 0;
        out[x * 4 + 3] = static_cast<std::uint8_t>(255 - shadowRow[x * 3]);
      } else {
        out[x * 4 + 0] = bodyRow[x * 3 + 0];
        out[x * 4 + 1] = bodyRow[x * 3 + 1];
        out[x * 4 + 2] = bodyRow[x * 3 + 2];
        out[x * 4 + 3] = 255;
      }
    }
  }
  fRenderedImage.reset();

  // WS_EX_LAYERED must be set before UpdateLayeredWindow can present the image.
  SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) | WS_EX_LAYERED);
  HDC screen = GetDC(nullptr);
  HDC source = fLayeredImage->Canvas().Handle();
  const TSize size{w, hh};
  const TPoint origin{0, 0};
  BLENDFUNCTION blend;
  blend.BlendOp = AC_SRC_OVER;
  blend.BlendFlags = 0;
  blend.AlphaFormat = AC_SRC_ALPHA;
  auto present = [&] {
    UpdateLayeredWindow(h, screen, nullptr, &size, source, &origin, 0x1FFFFFFF, &blend, ULW_ALPHA);
  };
  int transparency = m.HintKind().Transparency;
  // A skinned hint takes its transparency from its skin section; the result is then clamped to
  // 0..100.
  if (SkinMode() && fSkinIndex >= 0 && DefaultManager &&
      DefaultManager->IsValidSection(fSkinIndex)) {
    transparency =
        DefaultManager->Tables().GeneralData()[static_cast<std::size_t>(fSkinIndex)].Transparency;
  }
  transparency = std::clamp(transparency, 0, 100);
  // The fade presents the window fully transparent first, then raises the constant alpha in 31
  // equal steps. Example: transparency 0 gives a target of 255 and steps of about 8.2.
  if (m.Animated()) {
    const double target = RoundEven((100 - transparency) * 2.55);
    double alpha = 0;
    blend.SourceConstantAlpha = 0;
    present();
    ShowWindow(h, SW_SHOWNOACTIVATE);
    RedrawWindow(h, nullptr, nullptr, RDW_UPDATENOW);
    for (int step = 0; step < kFadeSteps; ++step) {
      // A window destroyed while it fades stops at once.
      if (!HandleAllocated() || !IsWindow(h) || (ComponentState() & csDestroying))
        break;
      alpha += target / kFadeSteps;
      blend.SourceConstantAlpha = static_cast<BYTE>(std::clamp(RoundEven(alpha), 0, 255));
      present();
      WaitFadeStep();
    }
  } else {
    blend.SourceConstantAlpha = AlphaOfTransparency(m.HintKind().Transparency);
    present();
    ShowWindow(h, SW_SHOWNOACTIVATE);
  }
  // The screen DC and the 32-bit image are released after presenting. fLayeredShown tells Paint
  // not to draw over the layered content.
  ReleaseDC(nullptr, screen);
  fLayeredImage.reset();
  fLayeredShown = true;
}

void TskCustomHintWindow::WaitFadeStep() {
  // Polls the presenter so that each step reaches the screen before the pause.
  WindowManager().Presenter().Poll();
  std::this_thread::sleep_for(kFadeStepPause);
}

void TskCustomHintWindow::ShowOverCapture(const TRect& r) {
  TskHintManager& m = *ActiveHintManager;
  HWND h = Handle();
  // Clears the layered style left by an earlier layered showing, so that normal painting applies.
  if (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED)
    SetWindowLong(h, GWL_EXSTYLE, GetWindowLong(h, GWL_EXSTYLE) & ~WS_EX_LAYERED);
  fLayeredShown = false;
  HDC screen = GetDC(nullptr);
  if (!screen) {
    if (Application)
      Application->MessageBox("GDI error (out of resources)", "Error", MB_OK | MB_ICONERROR);
    return;
  }
  // The screen under the future window is captured before the window is shown, so the capture
  // holds what lies behind the hint. The snapshot bitmap is reused from hint to hint.
  if (!fBackgroundSnapshot)
    fBackgroundSnapshot = NewBitmap24(r.Width(), r.Height());
  else
    fBackgroundSnapshot->SetSize(r.Width(), r.Height());
  BitBlt(fBackgroundSnapshot->Canvas().Handle(), 0, 0, r.Width(), r.Height(), screen, r.Left, r.Top,
         SRCCOPY);
  ReleaseDC(nullptr, screen);
  BitBlt(m.WorkBitmap().Canvas().Handle(), 0, 0, r.Width(), r.Height(),
         fBackgroundSnapshot->Canvas().Handle(), 0, 0, SRCCOPY);
  // Shown without activation. Invalidate leads to Paint, which composes the hint over the
  // snapshot.
  SetWindowPos(h, HWND_TOPMOST, r.Left, r.Top, r.Width(), r.Height(),
               SWP_SHOWWINDOW | SWP_NOACTIVATE);
  Invalidate();
}

void TskCustomHintWindow::Paint() {
  TskHintManager* m = ActiveHintManager;
  // Layered hints are presented whole by ShowLayered, and without a snapshot there is no
  // background to compose over.
  if (!m || fLayeredShown || !fBackgroundSnapshot)
    return;
  TBitmap& work = m->WorkBitmap();
  // A snapshot of a different size belongs to another hint and is not used.
  if (work.Width() != fBackgroundSnapshot->Width() ||
      work.Height() != fBackgroundSnapshot->Height())
    return;
  // Every paint starts from the captured screen, so that repeated paints do not darken the
  // shadow again and again.
  BitBlt(work.Canvas().Handle(), 0, 0, work.Width(), work.Height(),
         fBackgroundSnapshot->Canvas().Handle(), 0, 0, SRCCOPY);
  if (m->HintKind().ShadowEnabled())
    PaintShadow(work);
  fRenderedImage = RenderBody();
  if (!fShapeMask)
    fShapeMask = MakeShapeMask();
  if (fRenderedImage && fShapeMask) {
    // W' = R + (W - R) * M div 256: the body where the mask is black, the (shadowed)
    // background where it is white.
    const int w = work.Width();
    for (int y = 0; y < work.Height(); ++y) {
      std::uint8_t* out = work.ScanLine(y);
      const std::uint8_t* body = fRenderedImage->ScanLine(y);
      const std::uint8_t* mask = fShapeMask->ScanLine(y);
      for (int i = 0; i < w * 3; ++i) {
        const int rv = body[i];
        // Example: mask 0 gives the body value; mask 255 gives body + (background − body) * 255 /
        // 256, within one of the background.
        const int v = rv + (((static_cast<int>(out[i]) - rv) * mask[i]) >> 8);
        out[i] = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
      }
    }
  }
  BitBlt(Canvas().Handle(), 0, 0, work.Width(), work.Height(), work.Canvas().Handle(), 0, 0,
         SRCCOPY);
  // The mask and the body image are dropped after each paint and built again on the next one.
  fShapeMask.reset();
  fRenderedImage.reset();
}

// --- shape ---------------------------------------------------------------------------------------

TRect TskCustomHintWindow::GetBodyRect() {
  TskHintManager* m = ActiveHintManager;
  TBitmap& work = m->WorkBitmap();
  return HintBodyRect(Kind(), SkinMode(), work.Width(), work.Height(), ShadowShift(),
                      m->HintKind().ExOffset, fMousePos);
}

TPoint TskCustomHintWindow::GetTailTip() {
  TBitmap& work = ActiveHintManager->WorkBitmap();
  return HintTailTip(fMousePos, work.Width(), work.Height());
}

std::unique_ptr<TBitmap> TskCustomHintWindow::MakeShapeMask() {
  auto mask = NewBitmap24(0, 0);
  TskHintManager* m = ActiveHintManager;
  if (!m)
    return mask;
  const THintShape shape = Shape();
  // In skin mode the section is painted with fill colour clFuchsia − 1. Pixels equal to that key
  // become 255 (outside) and all others 0. MaskFillColor is restored afterwards.
  if (SkinMode()) {
    mask->SetSize(shape.Width, shape.Height);
    MaskFillColor = clFuchsia - 1;
    PaintSectionLite(fSkinIndex, fTextureIndex, fTextureIndex, DefaultManager, mask.get(), {0, 0},
                     {0, 0, shape.Width, shape.Height}, 0, TParentBgRef{}, m->SkinSection(),
                     fBorderIndex, true);
    MaskFillColor = clFuchsia;
    const TColor key = clFuchsia - 1;
    for (int y = 0; y < mask->Height(); ++y) {
      std::uint8_t* row = mask->ScanLine(y);
      for (int x = 0; x < mask->Width(); ++x) {
        std::uint8_t* p = row + x * 3;
        const bool see = p[0] == GetBValue(key) && p[1] == GetGValue(key) && p[2] == GetRValue(key);
        const std::uint8_t v = see ? 255 : 0;
        p[0] = p[1] = p[2] = v;
      }
    }
    return mask;
  }
  // Outside skin mode the mask comes from the shape geometry. Without layered windows the
  // transparency also sets a balloon level: transparency 50 gives 50 * 256 / 100 = 128. With
  // layered windows the level is 0.
  const bool layered = LayeredWindowsAvailable();
  const int t = m->HintKind().Transparency;
  const int balloonLevel = (layered ? 0 : std::max(0, t)) * 256 / 100;
  DrawShapeMask(*mask, shape, ShapeGrey(t, layered), balloonLevel);
  return mask;
}

void TskCustomHintWindow::UpdateShapeAndRegion() {
  // WndProc calls this on WM_NCPAINT; the flag stops a nested rebuild while one is under way.
  if (fUpdatingShape)
    return;
  fUpdatingShape = true;
  fShapeMask = MakeShapeMask();
  // Skinned hints clip the window to the mask pixels that are not white. Drawn hints clear the
  // region and take their shape from the mask when composing.
  if (SkinMode())
    SetWindowRgn(Handle(), RegionWithoutKey(*fShapeMask, clWhite), FALSE);
  else
    SetWindowRgn(Handle(), nullptr, FALSE);
  fUpdatingShape = false;
}

// --- rendering -----------------------------------------------------------------------------------

std::unique_ptr<TBitmap> TskCustomHintWindow::RenderBody() {
  TskHintManager& m = *ActiveHintManager;
  TBitmap& work = m.WorkBitmap();
  auto bmp = NewBitmapLike(work);
  const int w = work.Width();
  const int h = work.Height();
  // The skinned body paints the section, using the captured background as parent background when
  // the snapshot matches the size, then the content; no separate border is drawn.
  if (SkinMode()) {
    TParentBgRef ref;
    if (fBackgroundSnapshot && fBackgroundSnapshot->Width() == w &&
        fBackgroundSnapshot->Height() == h) {
      ref.Bmp = fBackgroundSnapshot.get();
      ref.Ready = true;
    }
    PaintSectionLite(fSkinIndex, fTextureIndex, fTextureIndex, DefaultManager, bmp.get(), {0, 0},
                     {0, 0, w, h}, 0, ref, m.SkinSection(), fBorderIndex, true);
    PaintContent(*bmp);
    return bmp;
  }
  // The rectangle style leaves the shadow strip at the right and bottom out of the background.
  if (Kind() == hsSimply) {
    const int s = ShadowShift();
    PaintBackground(*bmp, {0, 0, w - s, h - s});
  } else {
    PaintBackground(*bmp, {0, 0, w, h});
  }
  // Content is painted before the border, so the outline stays on top of the text and the
  // background.
  PaintContent(*bmp);
  PaintBorder(*bmp);
  return bmp;
}

void TskCustomHintWindow::PaintBackground(TBitmap& bitmap, const TRect& rect) {
  if (ActiveHintManager)
    ActiveHintManager->PaintHintBackground(bitmap, rect);
}

void TskCustomHintWindow::PaintContent(TBitmap& bitmap) {
  TskHintManager& m = *ActiveHintManager;
  TRect r = GetBodyRect();
  // A content frame is used once: it is taken from the manager, parented to this window at the
  // body's top-left, painted into a bitmap, copied in and freed.
  if (TWinControl* frame = m.ContentFrame) {
    // The frame's own painting becomes the hint's content; the frame is not needed after.
    m.ContentFrame = nullptr;
    frame->SetVisible(false);
    auto picture = NewBitmap24(frame->Width(), frame->Height());
    frame->SetParent(this);
    frame->SetBounds(r.Left, r.Top, frame->Width(), frame->Height());
    // Painted with or without an active skin: a frame shows what it draws itself either way.
    frame->SetVisible(true);
    frame->HandleNeeded();
    frame->PaintTo(picture->Canvas().Handle(), 0, 0);
    BitBlt(bitmap.Canvas().Handle(), r.Left, r.Top, picture->Width(), picture->Height(),
           picture->Canvas().Handle(), 0, 0, SRCCOPY);
    delete frame;
    return;
  }
  const TskHintKind& k = m.HintKind();
  const bool skin = SkinMode();
  if (skin) {
    // These insets mirror the padding in CalcHintRect, so the text wraps at the measured width.
    // The drawn styles also take half of the ellipse growth on each side.
    r = {r.Left + SkinBorderWidth(0) + 4, r.Top + SkinBorderWidth(1) + 4,
         r.Right - SkinBorderWidth(2) - 4, r.Bottom - SkinBorderWidth(3) - 4};
  } else {
    const int dx = k.MarginH + k.BevelWidth + fExtraWidth / 2;
    const int dy = k.MarginV + k.BevelWidth + fExtraHeight / 2;
    r = {r.Left + dx, r.Top + dy, r.Right - dx, r.Bottom - dy};
  }
  TCanvas& canvas = bitmap.Canvas();
  canvas.Brush().SetStyle(bsClear);
  ApplyTextFont(canvas);
  const std::string text = Caption();
  if (m.HTMLMode() && !fPlainText) {
    // In skin mode, HTML text takes the section's first font colour.
    if (skin && DefaultManager && DefaultManager->IsValidSection(fSkinIndex)) {
      canvas.Font().SetColor(DefaultManager->Tables()
                                 .GeneralData()[static_cast<std::size_t>(fSkinIndex)]
                                 .FontColor[0]);
    }
    try {
      TskHtml html;
      html.Init(bitmap, text, r);
      html.Render();
      return;
    } catch (const EConvertError&) {
      fPlainText = true;  // drawn as plain text below
    }
  }
  if (skin) {
    WriteSectionText(canvas, text, true, DefaultManager, false, fSkinIndex,
                     DT_EXPANDTABS | DT_WORDBREAK | DT_CENTER, r);
  } else {
    CanvasDrawText(canvas, text, r, DrawTextBiDiModeFlags(kPlainTextFlags));
  }
}

void TskCustomHintWindow::PaintBorder(TBitmap& bitmap) {
  TskHintManager& m = *ActiveHintManager;
  const TskHintKind& k = m.HintKind();
  // Skin mode and an outline width of zero draw no border.
  if (SkinMode() || k.BevelWidth <= 0)
    return;
  if (Kind() == hsSimply) {
    TRect r = GetBodyRect();
    int width = k.BevelWidth;
    DrawFrame3D(bitmap.Canvas().Handle(), r, ColorToRGB(k.ColorBorderTop), width,
                ColorToRGB(k.ColorBorderBottom));
    return;
  }
  // Styles other than the rectangle outline the edge of the shape mask in the two border colours.
  const auto mask = MakeShapeMask();
  OutlineShape(bitmap, *mask, k.ColorBorderTop, k.ColorBorderBottom);
}

void TskCustomHintWindow::PaintShadow(TBitmap& bitmap) {
  TskHintManager* m = ActiveHintManager;
  if (!m || SkinMode())
    return;  // skinned hints take the system drop shadow instead
  const TskHintKind& k = m->HintKind();
  THintShape shape = Shape();
  shape.ShadowOffset = ShadowShift();
  // Reuses the hint shape with the current shadow offset. ShadowLevel receives both the shadow
  // transparency and the body transparency.
  PaintHintShadow(bitmap, shape, ShadowLevel(k.ShadowTransparency, k.Transparency), k.ShadowBlur);
}

// --- messages ------------------------------------------------------------------------------------

void TskCustomHintWindow::WndProc(TMessage& message) {
  switch (message.Msg) {
    // Erasing is skipped because Paint covers the whole client area from the work bitmap.
    case WM_ERASEBKGND:
      message.Result = 1;
      return;
    case WM_NCPAINT:
      // The default frame is not painted. Once the work bitmap has a size, the shape and region
      // are rebuilt instead.
      if (ActiveHintManager && ActiveHintManager->WorkBitmap().Width() > 0)
        UpdateShapeAndRegion();
      message.Result = 1;
      return;
    case SM_SKINCMD: {
      // The skin command sits in the high word of WParam.
      const int command = static_cast<int>(message.WParam >> 16);
      // Hands out the body image through SharedBgRef. It is marked ready only while a rendered
      // body is held, that is, between RenderBody and the end of the compose in ShowLayered or
      // Paint.
      if (command == CMD_GET_CACHE) {
        SharedBgRef.Bmp = fRenderedImage.get();
        SharedBgRef.X = 0;
        SharedBgRef.Y = 0;
        SharedBgRef.Ready = fRenderedImage != nullptr;
        message.Result = 1;
        return;
      }
      if (command == CMD_GET_PAINTS_BG) {
        message.Result = 1;
        return;
      }
      // Any other skin command goes to the base window procedure.
      break;
    }
    default:
      break;
  }
  THintWindow::WndProc(message);
}
