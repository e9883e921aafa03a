/*
 * Draws a progress gauge as a bar, pie, needle or bare text, showing how far Progress lies between
 * MinValue and MaxValue in whole percent. The setters keep Progress inside the bounds and repaint.
 * PercentDone turns the three values into the percent that every drawing uses, and PartOf turns a
 * percent into pixels. Paint takes either the skinned path, which composes face, section bar or
 * shape and text in the binding's cache bitmap, or the classic path, which merges shape and text
 * by exclusive-or. Both paths copy the finished image to the canvas in one blit.
 */
#include "skin/controls/TskGauge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/FormReader.h"
#include "platform/Gdi.h"
#include "skin/paint/SectionPaint.h"
#include "skin/paint/SkinnedText.h"
#include "skin/store/TskSkinManager.h"

const TClassInfo& TskGauge::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskGauge;
    TClassInfo i("TskGauge", &TGraphicControl::StaticClassInfo(),
                 [](TComponent* o) -> TComponent* { return new TskGauge(o); });
    publish::SubObject(i, "SkinData", &C::SkinData);
    publish::Enum(i, "Kind", &C::SetKind,
                  {{"gkText", gkText},
                   {"gkHorizontalBar", gkHorizontalBar},
                   {"gkVerticalBar", gkVerticalBar},
                   {"gkPie", gkPie},
                   {"gkNeedle", gkNeedle}});
    publish::Bool(i, "ShowText", &C::SetShowText);
    publish::Enum(i, "BorderStyle", &C::SetBorderStyle,
                  {{"bsNone", bsNone}, {"bsSingle", bsSingle}});
    publish::Color(i, "ForeColor", &C::SetForeColor);
    publish::Color(i, "BackColor", &C::SetBackColor);
    publish::Int(i, "MinValue", &C::SetMinValue);
    publish::Int(i, "MaxValue", &C::SetMaxValue);
    publish::Int(i, "Progress", &C::SetProgress);
    publish::Str(i, "Suffix", &C::SetSuffix);
    publish::Str(i, "ProgressSkin", &C::SetProgressSkin);
    publish::Event(i, "OnChange", &C::OnChange);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TskGauge::TskGauge(TComponent* owner) : TGraphicControl(owner) {
  // The gauge is opaque and starts at 120 by 30 pixels.
  SetControlStyle(ControlStyle() | csOpaque);
  SetBounds(0, 0, 120, 30);
  fSkinData.Loaded();
}

void TskGauge::WndProc(TMessage& message) {
  if (!fSkinData.HandleMessage(message))
    TGraphicControl::WndProc(message);
}

void TskGauge::Loaded() {
  TGraphicControl::Loaded();
  fSkinData.Loaded();
}

void TskGauge::SetKind(TskGaugeKind kind) {
  fKind = kind;
  Repaint();
}

void TskGauge::SetShowText(bool on) {
  fShowText = on;
  Repaint();
}

void TskGauge::SetBorderStyle(TBorderStyle style) {
  fBorderStyle = style;
  Repaint();
}

void TskGauge::SetForeColor(TColor color) {
  fForeColor = color;
  Repaint();
}

void TskGauge::SetBackColor(TColor color) {
  fBackColor = color;
  Repaint();
}

void TskGauge::SetMinValue(int value) {
  if (value == fMinValue)
    return;
  // While the form is loading no bounds check is made, so MinValue and MaxValue may be read in
  // either order; Progress is pulled up to a raised minimum either way.
  if (value > fMaxValue && !(ComponentState() & csLoading))
    throw EInvalidOperation("Value must be between " +
                            std::to_string(-std::numeric_limits<int>::max()) + " and " +
                            std::to_string(static_cast<std::int64_t>(fMaxValue) - 1));
  fMinValue = value;
  if (fProgress < value)
    fProgress = value;
  Repaint();
}

void TskGauge::SetMaxValue(int value) {
  if (value == fMaxValue)
    return;
  if (value < fMinValue && !(ComponentState() & csLoading))
    throw EInvalidOperation("Value must be between " +
                            std::to_string(static_cast<std::int64_t>(fMinValue) + 1) + " and " +
                            std::to_string(std::numeric_limits<int>::max()));
  fMaxValue = value;
  if (fProgress > value)
    fProgress = value;
  Repaint();
}

void TskGauge::SetProgress(int value) {
  // While loading, the bounds may still change: the value is clamped against what is known.
  value = std::max(fMinValue, std::min(value, fMaxValue));
  if (value == fProgress)
    return;
  // Repaints only when the whole percent changes: with bounds 0..1000, moving Progress from 500 to
  // 504 stays at 50 and draws nothing, yet OnChange still fires.
  const int before = PercentDone();
  fProgress = value;
  if (PercentDone() != before)
    Repaint();
  if (OnChange)
    OnChange(this);
}

void TskGauge::SetSuffix(const std::string& suffix) {
  fSuffix = suffix;
  Invalidate();
}

void TskGauge::SetProgressSkin(const std::string& section) {
  fProgressSkin = section;
  Invalidate();
}

int TskGauge::PercentDone() const {
  if (fMaxValue == fMinValue)
    return 0;
  // The arithmetic is done in double so the span between extreme bounds cannot overflow int.
  // Bounds 10..30 with Progress 15 give 5 * 100 / 20 = 25. Equal bounds return 0 above, which
  // avoids a division by zero.
  const double done = (static_cast<double>(fProgress) - fMinValue) * 100.0 /
                      (static_cast<double>(fMaxValue) - fMinValue);
  return static_cast<int>(std::trunc(done));
}

int TskGauge::PartOf(int percent, int length) {
  // The result is truncated: 37 % of 120 pixels is 44.4, so 44.
  return static_cast<int>(std::trunc(length * (percent * 0.01)));
}

namespace {

// The sector of the ellipse inscribed in r that `percent` covers, growing clockwise from 12
// o'clock; a full ellipse at 100. The pen and brush are the caller's.
void DrawPieSector(TCanvas& c, const TRect& r, int percent) {
  // The start point lies on the ellipse at angle a, and the sector runs from it to 12 o'clock.
  // Example: 25 % gives a = π, so the start is the middle of the right edge and the top-right
  // quarter is filled; 0 % puts the start on 12 o'clock.
  const double a = (percent / 50.0 + 0.5) * M_PI;
  const int w = r.Width(), h = r.Height();
  const TPoint from{r.Left + static_cast<int>(std::round((1 - std::cos(a)) * (w / 2))),
                    r.Top + static_cast<int>(std::round((1 - std::sin(a)) * (h / 2)))};
  c.Pie(r, from, {r.Left + w / 2, r.Top});
}

// The upper half of an ellipse standing on r's bottom edge, its base line, and a needle from the
// middle of the base that sweeps from the left (0 %) over the top to the right (100 %).
void DrawNeedle(TCanvas& c, const TRect& r, int percent, TColor color) {
  const int w = r.Width();
  const int bottom = r.Bottom;
  // The ellipse is twice r's height, so its upper half fills r exactly.
  const TRect ellipse{r.Left, r.Top, r.Right, r.Top + 2 * r.Height()};
  c.Brush().SetStyle(bsClear);
  c.Pen().SetColor(color);
  c.Arc(ellipse, {r.Right, bottom - 1}, {r.Left, bottom - 1});
  c.MoveTo(r.Left, bottom - 1);
  c.LineTo(r.Right, bottom - 1);
  if (percent > 0) {
    const double b = percent / 100.0 * M_PI;
    c.MoveTo(r.Left + w / 2, bottom - 1);
    // Example: 50 % gives b = π/2, so the needle ends at the middle of the top edge.
    c.LineTo(r.Left + static_cast<int>(std::round((1 - std::cos(b)) * (w / 2))),
             r.Top + static_cast<int>(std::round((1 - std::sin(b)) * (bottom - 1 - r.Top))));
  }
  c.Brush().SetStyle(bsSolid);
}

}  // namespace

std::string TskGauge::SkinnedText() const {
  return std::to_string(PercentDone()) + fSuffix;
}

std::string TskGauge::BarSection() const {
  if (!fProgressSkin.empty())
    return fProgressSkin;
  // The two default sections apply when ProgressSkin is empty; only the bar kinds call this.
  return fKind == gkVerticalBar ? "PROGRESSV" : "PROGRESSH";
}

void TskGauge::Paint() {
  if (Width() < 1 || Height() < 1)
    return;
  if (fSkinData.Skinned())
    PaintSkinned();
  else
    PaintClassic();
}

void TskGauge::PaintSkinned() {
  TCanvas& canvas = Canvas();
  if (fSkinData.IsUpdating()) {
    // The mark by which the container keeps the gauge's old pixels on the screen.
    canvas.SetPixel(0, 0, clFuchsia);
    return;
  }
  const int w = Width(), h = Height();
  fSkinData.InitCacheBmp();
  TBitmap& cache = *fSkinData.CacheBmp();
  // Face index 0 is used because the gauge has no hot state.
  PaintControlFace(fSkinData, fSkinData.GetParentBgRef(), true, true, &cache, {Left(), Top()},
                   {0, 0, w, h}, 0);
  const int percent = PercentDone();
  TCanvas& c = cache.Canvas();
  switch (fKind) {
    case gkHorizontalBar:
    case gkVerticalBar:
      PaintSkinnedBar(cache, percent);
      break;
    case gkPie:
      c.Pen().SetColor(fForeColor);
      c.Brush().SetStyle(bsClear);
      c.Ellipse({0, 0, w, h});
      if (percent > 0) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(fForeColor);
        DrawPieSector(c, {0, 0, w, h}, percent);
      }
      c.Brush().SetStyle(bsSolid);
      break;
    case gkNeedle:
      DrawNeedle(c, {0, 0, w, h}, percent, fForeColor);
      break;
    case gkText:
      break;
  }
  if (fShowText) {
    c.Font().Assign(Font());
    WriteSkinText(c, SkinnedText(), Enabled(), false, fSkinData,
                  AlignmentFlags(*this, taCenter) | DT_NOPREFIX | DT_SINGLELINE | DT_VCENTER,
                  {0, 0, w, h});
  }
  fSkinData.BGChanged = false;
  PatchCornerPixels(fSkinData, 0, 15);
  BitBlt(canvas.Handle(), 0, 0, w, h, c.Handle(), 0, 0, SRCCOPY);
  // The gauge keeps no image between paints.
  cache.SetSize(0, 0);
}

void TskGauge::PaintSkinnedBar(TBitmap& cache, int percent) {
  TskSkinManager* manager = fSkinData.GetSkinManager();
  const std::string section = BarSection();
  const int index = manager ? manager->FindSection(section) : -1;
  if (index < 0)
    return;
  const int w = Width(), h = Height();
  // The cache already holds the control face and serves as the background the bar section is
  // painted over.
  const TParentBgRef ref{&cache, 0, 0, true};
  if (fKind == gkHorizontalBar) {
    // f is the filled length in pixels, never more than the control; at 0 nothing is drawn.
    const int f = std::min(PartOf(percent, w), w);
    if (f <= 0)
      return;
    TBitmap work(f, h);
    PaintSectionFull(index, section, ref, manager, &work, {0, 0}, {0, 0, f, h}, 0, true);
    BitBlt(cache.Canvas().Handle(), 0, 0, f, h, work.Canvas().Handle(), 0, 0, SRCCOPY);
  } else {
    const int f = std::min(PartOf(percent, h), h);
    if (f <= 0)
      return;
    TBitmap work(w, f);
    // The vertical bar fills upward from the bottom: Height 30 at 40 % gives f = 12, drawn at rows
    // 18 to 29, and the section is told its offset is h - f.
    PaintSectionFull(index, section, ref, manager, &work, {0, h - f}, {0, 0, w, f}, 0, true);
    BitBlt(cache.Canvas().Handle(), 0, h - f, w, f, work.Canvas().Handle(), 0, 0, SRCCOPY);
  }
}

// The framework's gauge: frame, background, the shape in ForeColor, and the percentage, which
// shows inverted where the shape lies under it (the shape and the white text are both merged by
// exclusive-or over black).
void TskGauge::PaintClassic() {
  const int w = Width(), h = Height();
  TRect r{0, 0, w, h};
  if (fBorderStyle == bsSingle)
    r = {1, 1, w - 1, h - 1};
  TBitmap image(w, h);
  TCanvas& ic = image.Canvas();
  ic.Brush().SetColor(clBlack);
  ic.FillRect({0, 0, w, h});
  if (!r.IsEmpty()) {
    TBitmap shape(w, h);
    TCanvas& sc = shape.Canvas();
    sc.Brush().SetColor(clBlack);
    sc.FillRect({0, 0, w, h});
    const int percent = PercentDone();
    switch (fKind) {
      case gkText:
        sc.Brush().SetColor(fBackColor);
        sc.FillRect(r);
        break;
      case gkHorizontalBar:
      case gkVerticalBar: {
        sc.Brush().SetColor(fBackColor);
        sc.FillRect(r);
        TRect filled = r;
        if (fKind == gkHorizontalBar)
          filled.Right = r.Left + std::min(PartOf(percent, r.Width() + 1), r.Width());
        else
          filled.Top = r.Bottom - std::min(PartOf(percent, r.Height() + 1), r.Height());
        if (!filled.IsEmpty()) {
          sc.Brush().SetColor(fForeColor);
          sc.FillRect(filled);
        }
        break;
      }
      case gkPie:
        sc.Brush().SetColor(Color());
        sc.FillRect(r);
        sc.Pen().SetColor(fForeColor);
        sc.Brush().SetColor(fBackColor);
        sc.Ellipse(r);
        if (percent > 0) {
          sc.Brush().SetColor(fForeColor);
          DrawPieSector(sc, r, percent);
        }
        break;
      case gkNeedle:
        sc.Brush().SetColor(Color());
        sc.FillRect(r);
        DrawNeedle(sc, r, percent, fForeColor);
        break;
    }
    // Exclusive-or onto black leaves the shape's own colours unchanged.
    BitBlt(ic.Handle(), 0, 0, w, h, sc.Handle(), 0, 0, SRCINVERT);
    if (fShowText) {
      // The classic text always ends in one percent sign, whatever the suffix.
      TBitmap text(w, h);
      TCanvas& tc = text.Canvas();
      tc.Brush().SetColor(clBlack);
      tc.FillRect({0, 0, w, h});
      tc.Font().Assign(Font());
      tc.Font().SetColor(clWhite);
      tc.Brush().SetStyle(bsClear);
      TRect tr = r;
      CanvasDrawText(tc, std::to_string(percent) + "%", tr,
                     DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
      // White text merged by exclusive-or inverts each pixel it covers, so it stays readable over
      // both the filled and the empty part.
      BitBlt(ic.Handle(), 0, 0, w, h, tc.Handle(), 0, 0, SRCINVERT);
    }
  }
  // The finished image reaches the screen in one copy.
  BitBlt(Canvas().Handle(), 0, 0, w, h, ic.Handle(), 0, 0, SRCCOPY);
}
