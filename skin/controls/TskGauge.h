// The skinned gauge: a windowless progress display with a skin binding (section GAUGE). Under an
// active skin it paints the section's face with the fill section (PROGRESSH or PROGRESSV) over
// the done part and the percentage in the section's text colours; without one it draws the
// classic gauge: a frame, the background, the filled part and the percentage, the text inverted
// where the bar lies under it.
#pragma once

#include <cstdint>

#include "framework/Controls.h"
#include "framework/Forms.h"
#include "skin/paint/TskCommonData.h"

enum TskGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };

class TskGauge : public TGraphicControl {
  P1_DECLARE_CLASS()

 public:
  explicit TskGauge(TComponent* owner);
  TskCommonData& SkinData() { return fSkinData; }

  TskGaugeKind Kind() const { return fKind; }
  void SetKind(TskGaugeKind kind);
  bool ShowText() const { return fShowText; }
  void SetShowText(bool on);
  TBorderStyle BorderStyle() const { return fBorderStyle; }
  void SetBorderStyle(TBorderStyle style);
  TColor ForeColor() const { return fForeColor; }
  void SetForeColor(TColor color);
  TColor BackColor() const { return fBackColor; }
  void SetBackColor(TColor color);

  int MinValue() const { return fMinValue; }
  // Above MaxValue (outside form loading) raises EInvalidOperation "Value must be between
  // -2147483647 and <MaxValue - 1>"; Progress is raised to a higher minimum.
  void SetMinValue(int value);
  int MaxValue() const { return fMaxValue; }
  // Below MinValue (outside form loading) raises EInvalidOperation "Value must be between
  // <MinValue + 1> and 2147483647"; Progress is lowered to a lower maximum.
  void SetMaxValue(int value);
  int Progress() const { return fProgress; }
  // Clamped to MinValue..MaxValue. A change raises OnChange and repaints at once when the
  // percentage changed.
  void SetProgress(int value);
  // Appended to the number in the skinned text.
  const std::string& Suffix() const { return fSuffix; }
  void SetSuffix(const std::string& suffix);
  // The section of a skinned bar's filled part; empty means PROGRESSH or PROGRESSV.
  const std::string& ProgressSkin() const { return fProgressSkin; }
  void SetProgressSkin(const std::string& section);

  // 0 when MaxValue = MinValue, else the whole percentage of Progress in MinValue..MaxValue.
  int PercentDone() const;
  // The part of length that percent covers, truncated.
  static int PartOf(int percent, int length);
  // The percentage followed by Suffix, as the skinned gauge writes it.
  std::string SkinnedText() const;
  // The section of a skinned bar's filled part: ProgressSkin, else PROGRESSH or PROGRESSV.
  std::string BarSection() const;

  TNotifyEvent OnChange;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void Loaded() override;

 private:
  // The face of the GAUGE section in a cache made anew for every paint, the bar's fill section,
  // pie or needle in ForeColor and the skinned text; while updating, only the keep-mark pixel.
  void PaintSkinned();
  void PaintSkinnedBar(TBitmap& cache, int percent);
  void PaintClassic();

  TskCommonData fSkinData{this, kControlTypeGauge};
  TskGaugeKind fKind = gkHorizontalBar;
  bool fShowText = true;
  TBorderStyle fBorderStyle = bsSingle;
  TColor fForeColor = 0;
  TColor fBackColor = 0xFFFFFF;
  int fMinValue = 0;
  int fMaxValue = 100;
  int fProgress = 47;
  std::string fSuffix = "%";
  std::string fProgressSkin;
};
