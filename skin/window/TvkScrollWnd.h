// The wrapper of a window with standard scroll bars: it takes the bars' room in the non-client
// area itself (WM_NCCALCSIZE), paints skinned bars there (track parts SCROLLBAR1H/2H or
// SCROLLBAR1V/2V, thumb SCROLLSLIDERH/V, arrows SCROLLBTNLEFT/RIGHT/TOP/BOTTOM with their
// GLYPHMASK, the size box with GLOBALINFO's GRIPIMAGE) and drives them: hover, arrow and page
// presses with auto-repeat, thumb tracking. Every scroll code reaches the window as the
// standard WM_HSCROLL / WM_VSCROLL, framed by CMD_BEFORE_SCROLL and CMD_AFTER_SCROLL, so the
// window scrolls itself exactly as with its own bars.
//
// Timers (process-wide state, one bar tracked at a time): hover 20 ms (0xFFF2), the first repeat
// after 300 ms (0xFFFD), then every 55 ms (0xFFFE).
#pragma once

#include <string>

#include "framework/TBitmap.h"
#include "skin/window/ScrollBarGeometry.h"
#include "skin/window/TvkMainWnd.h"

class TvkScrollWnd;

inline constexpr std::uintptr_t kHoverTimer = 0xFFF2;
inline constexpr std::uintptr_t kFirstRepeatTimer = 0xFFFD;
inline constexpr std::uintptr_t kRepeatTimer = 0xFFFE;
inline constexpr UINT kHoverIntervalMs = 20;
inline constexpr UINT kFirstRepeatMs = 300;
inline constexpr UINT kRepeatMs = 55;
// The shortest arrow button that a skin's arrow image may give.
inline constexpr int kMinButtonLength = 8;
// TvkScrollBar::Flags: the bar is shown.
inline constexpr int kBarShown = 8;

// One bar of a wrapped window.
class TvkScrollBar {
 public:
  TvkScrollBar(TvkScrollWnd& owner, int direction);
  SCROLLINFO Info;
  int Flags = 0;
  const int Direction;  // 0 horizontal, 1 vertical
  int CustomThickness = -1;
  int CustomButtonLength = -1;
  TvkScrollWnd& Owner;

  bool Shown() const { return (Flags & kBarShown) != 0; }
  bool Vertical() const { return Direction == 1; }
  // Across the bar: the custom value, else the system metric.
  int Thickness() const;
  // Along the bar, per arrow: the custom value, the skin's arrow image, else the system metric.
  int ButtonLength() const;
  // Reads the window's scroll information again.
  void Refresh();
};

class TvkScrollWnd : public TvkMainWnd {
 public:
  TvkScrollWnd(HWND window, const std::string& section, TskSkinManager* manager,
               TskCommonData* skinData);
  ~TvkScrollWnd() override;

  TvkScrollBar& HorzBar() { return fHorz; }
  TvkScrollBar& VertBar() { return fVert; }
  bool LeftScrollBar() const { return fLeftScrollBar; }

  // For a form provider: the thickness of a shown bar (0 when hidden), the bars' rectangles and
  // the size box between them (window coordinates; empty when not shown), and a refresh.
  int ShownThickness(int direction) const;
  TRect HorzBarRect() const;
  TRect VertBarRect() const;
  TRect SizeBoxRect() const;
  void RefreshBars();
  // The layout of a bar as it is drawn now.
  scrollgeometry::TBarLayout BarLayout(int direction) const;

  void WndProc(TMessage& message) override;

 protected:
  void PrepareBars() override;
  void FrameChanged(bool repaint) override;
  void ReleaseHook() override;
  bool SkinCommand(TMessage& message) override;

  // The rectangle inside the window's edges (window coordinates), where the bars start.
  TRect EdgeRect() const;
  int EdgeWidth() const { return EdgeRect().Left; }
  // The client rectangle for a window rectangle (NCCALCSIZE).
  TRect ClientFor(const TRect& windowRect) const;
  // Paints the shown bars and the size box on a context of the whole window.
  void PaintBars(HDC windowDC);
  // Paints the bars on the window itself.
  void PaintBarsNow();
  // The scroll messages; true when handled.
  bool HandleScrollMessage(TMessage& message);
  // Sends one scroll code through the one routine.
  void DoScroll(int direction, WORD code, int position);

 private:
  struct TBarSkin {
    int section = -1;
    int border = -1;
    int glyph = -1;
    std::string name;
  };
  void ResolveSkin();
  void PaintPart(TBitmap& bmp, const TRect& partInBmp, TPoint offset, const TBarSkin& skin,
                 int state, bool arrow, bool enabled);
  void PaintBar(HDC dc, int direction);
  void PaintSizeBox(HDC dc);
  int PartState(int direction, scrollgeometry::TPart part) const;
  scrollgeometry::TPart PartAtScreen(int direction, TPoint screen) const;
  TPoint ToWindow(TPoint screen) const;
  void PressBar(int direction, TPoint screen);
  void Repeat();
  void EndPress(bool sendEnd);
  void HoverTick();
  void StyleChanged();

  TvkScrollBar fHorz{*this, 0};
  TvkScrollBar fVert{*this, 1};
  bool fLeftScrollBar = false;
  bool fSkinResolved = false;
  // Track before/after, thumb, arrow up/left, arrow down/right; [0] horizontal, [1] vertical.
  TBarSkin fTrack1[2], fTrack2[2], fThumb[2], fArrowUp[2], fArrowDown[2];
  int fGrip = -1;
  TBitmap fBarBmp;
  // Thumb tracking: the cursor's distance from the thumb's leading edge, the position shown.
  int fTrackGrab = 0;
  int fTrackPos = 0;
};

// The process-wide scroll state: the bar and part under the mouse and the pressed one.
struct TvkScrollState {
  TvkScrollWnd* hoverWnd = nullptr;
  int hoverBar = -1;
  scrollgeometry::TPart hoverPart = scrollgeometry::spNone;
  TvkScrollWnd* pressedWnd = nullptr;
  int pressedBar = -1;
  scrollgeometry::TPart pressedPart = scrollgeometry::spNone;
};
inline TvkScrollState ScrollState;
