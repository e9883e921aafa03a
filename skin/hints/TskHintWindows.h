// The drawn hint windows. The framework makes one of the class the hint manager chose, asks it
// for its size and activates it at a screen position; the window then places itself next to
// its anchor point without leaving the desktop, builds its shape, composes body, text, outline
// and shadow in the manager's work bitmap and shows itself: as a per-pixel-alpha layered window
// faded in where the platform offers layered windows, otherwise as an ordinary window painted
// over a capture of the screen behind it.
#pragma once

#include <memory>
#include <string>

#include "framework/Forms.h"
#include "framework/TBitmap.h"
#include "skin/hints/HintShapes.h"
#include "skin/hints/TskHintManager.h"

class TskCustomHintWindow : public THintWindow {
  P1_DECLARE_CLASS()

 public:
  explicit TskCustomHintWindow(TComponent* owner);
  ~TskCustomHintWindow() override;

  // The size of the hint (HintKind.MaxWidth wraps the text; maxWidth is not used).
  TRect CalcHintRect(int maxWidth, const std::string& hint, void* data) override;
  // Places the window by its anchor (the rectangle gives only the size) and shows it.
  void ActivateHint(const TRect& rect, const std::string& hint) override;

  // The shape this class draws.
  virtual TskHintStyle Kind() const = 0;
  // Where the hint points: the position the show-hint event settled on, else the cursor.
  virtual TPoint GetAnchor();
  virtual void PaintShadow(TBitmap& bitmap);
  virtual TRect GetBodyRect();
  virtual std::unique_ptr<TBitmap> MakeShapeMask();
  virtual std::unique_ptr<TBitmap> RenderBody();
  virtual void PaintBackground(TBitmap& bitmap, const TRect& rect);
  virtual void PaintBorder(TBitmap& bitmap);
  virtual void PaintContent(TBitmap& bitmap);
  TPoint GetTailTip();
  // Rebuilds ShapeMask; in skin mode the window region follows it.
  void UpdateShapeAndRegion();

  TskMousePosition MousePos() const { return fMousePos; }
  int ExtraWidth() const { return fExtraWidth; }
  int ExtraHeight() const { return fExtraHeight; }
  // The screen rectangle of the last activation.
  const TRect& PlacedRect() const { return fPlaced; }
  const TBitmap* ShapeMask() const { return fShapeMask.get(); }
  int SkinIndex() const { return fSkinIndex; }

 protected:
  void CreateParams(TCreateParams& params) override;
  void WndProc(TMessage& message) override;
  void Paint() override;
  // The pause between two fade steps: 8 ms in which the presenter keeps showing the screen.
  virtual void WaitFadeStep();
  // The shape parameters of the current size, body and tail.
  THintShape Shape();
  // The shadow offset in effect (0 without shadow).
  int ShadowShift();
  bool SkinMode() const;
  int SkinBorderWidth(int side) const;  // 0 left, 1 top, 2 right, 3 bottom

  int fBubbleCount = 5;
  int fBubbleDivisor = 4;

 private:
  void ShowLayered(const TRect& r);
  void ShowOverCapture(const TRect& r);
  void MeasureText(const std::string& text, TRect& r);
  void ApplyTextFont(TCanvas& canvas);

  int fSkinIndex = -1;
  int fBorderIndex = -1;
  int fTextureIndex = -1;
  int fExtraWidth = 0;
  int fExtraHeight = 0;
  TskMousePosition fMousePos = mpLeftTop;
  TRect fPlaced;
  std::unique_ptr<TBitmap> fShapeMask;
  std::unique_ptr<TBitmap> fRenderedImage;
  std::unique_ptr<TBitmap> fBackgroundSnapshot;
  std::unique_ptr<TBitmap> fLayeredImage;
  bool fLayeredShown = false;
  bool fUpdatingShape = false;
  bool fPlainText = false;  // the HTML text could not be read: shown as plain text
};

// Rectangles: the anchor lies 16 pixels lower outside skin mode (below the cursor).
class TskSimplyHintWindow : public TskCustomHintWindow {
  P1_DECLARE_CLASS()

 public:
  using TskCustomHintWindow::TskCustomHintWindow;
  TskHintStyle Kind() const override { return hsSimply; }
  TPoint GetAnchor() override;
};

// Rounded rectangles with a tail towards the anchor.
class TskComicsHintWindow : public TskCustomHintWindow {
  P1_DECLARE_CLASS()

 public:
  using TskCustomHintWindow::TskCustomHintWindow;
  TskHintStyle Kind() const override { return hsComics; }
};

// Ellipses with a tail, enlarged so that the text's rectangle fits inside.
class TskEllipseHintWindow : public TskCustomHintWindow {
  P1_DECLARE_CLASS()

 public:
  using TskCustomHintWindow::TskCustomHintWindow;
  TskHintStyle Kind() const override { return hsEllipse; }
};

// Ellipses with a chain of shrinking bubbles towards the anchor.
class TskBalloonHintWindow : public TskCustomHintWindow {
  P1_DECLARE_CLASS()

 public:
  using TskCustomHintWindow::TskCustomHintWindow;
  TskHintStyle Kind() const override { return hsBalloon; }
  int BubbleCount() const { return fBubbleCount; }
  int BubbleDivisor() const { return fBubbleDivisor; }
};

// Whether layered windows can be shown now (the platform's lookup found UpdateLayeredWindow).
bool LayeredWindowsAvailable();
