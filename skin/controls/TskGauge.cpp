#include "skin/controls/TskGauge.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/FormReader.h"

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
  const double done = (static_cast<double>(fProgress) - fMinValue) * 100.0 /
                      (static_cast<double>(fMaxValue) - fMinValue);
  return static_cast<int>(std::trunc(done));
}

int TskGauge::PartOf(int percent, int length) {
  return static_cast<int>(std::trunc(length * (percent * 0.01)));
}

void TskGauge::Paint() {
  TCanvas& c = Canvas();
  TRect r = ClientRect();
  if (r.Width() < 1 || r.Height() < 1)
    return;
  if (fBorderStyle == bsSingle) {
    c.Brush().SetColor(clBlack);
    c.FrameRect(r);
    r = {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1};
  }
  c.Brush().SetColor(fBackColor);
  c.FillRect(r);
  const int percent = PercentDone();
  TRect filled = r;
  switch (fKind) {
    case gkHorizontalBar:
      filled.Right = r.Left + std::min(PartOf(percent, r.Width() + 1), r.Width());
      break;
    case gkVerticalBar:
      filled.Top = r.Bottom - std::min(PartOf(percent, r.Height() + 1), r.Height());
      break;
    case gkPie:
    case gkNeedle: {
      c.Pen().SetColor(fForeColor);
      c.Brush().SetColor(fBackColor);
      c.Ellipse(r);
      if (percent > 0) {
        const double a = (percent / 50.0 + 0.5) * M_PI;
        const int w = r.Width(), h = r.Height();
        const TPoint from{r.Left + static_cast<int>(std::round((1 - std::cos(a)) * (w / 2))),
                          r.Top + static_cast<int>(std::round((1 - std::sin(a)) * (h / 2)))};
        c.Brush().SetColor(fForeColor);
        c.Pie(r, from, {r.Left + w / 2, r.Top});
      }
      filled = {};
      break;
    }
    case gkText:
      filled = {};
      break;
  }
  if (!filled.IsEmpty()) {
    c.Brush().SetColor(fForeColor);
    c.FillRect(filled);
  }
  if (!fShowText)
    return;
  // The unskinned text always ends in one percent sign, whatever the suffix.
  const std::string text = std::to_string(percent) + "%";
  c.Font().Assign(Font());
  const TSize size = c.TextExtent(text);
  const int x = r.Left + (r.Width() - size.cx) / 2;
  const int y = r.Top + (r.Height() - size.cy) / 2;
  c.Brush().SetStyle(bsClear);
  // Over the bar the text takes the background colour, elsewhere the bar's colour.
  TRect outside = r;
  outside.Left = filled.IsEmpty() ? r.Left : filled.Right;
  if (fKind == gkVerticalBar && !filled.IsEmpty()) {
    outside = r;
    outside.Bottom = filled.Top;
  }
  c.Font().SetColor(fForeColor);
  c.TextRect(outside, x, y, text);
  if (!filled.IsEmpty()) {
    c.Font().SetColor(fBackColor);
    c.TextRect(filled, x, y, text);
  }
  c.Brush().SetStyle(bsSolid);
}
