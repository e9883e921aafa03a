// The skinned scroll bar of a wrapped multi-line memo (300 x 200, a vertical bar) under the
// program's skin: its room and hit test, arrow and page presses, thumb tracking, auto-repeat,
// range changes, and that the memo scrolls through its own standard messages all the while.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/Gdi.h"
#include "skin/paint/TskCommonData.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/TvkEditWnd.h"
#include "tests/skin/paint/PaintTestSupport.h"
#include "tests/skin/window/WrapperFixture.h"

namespace {

using namespace wrappertest;
using Clock = std::chrono::steady_clock;

// A memo that records what reaches it through the wrapper: scroll codes and the scroll frame.
class TRecordingMemo : public TMemo {
 public:
  using TMemo::TMemo;
  struct TEntry {
    UINT msg;
    int code;  // scroll code, or the skin command
    int position;
    LPARAM lParam;
    Clock::time_point at;
  };
  std::vector<TEntry> log;
  void WndProc(TMessage& m) override {
    if (m.Msg == WM_VSCROLL)
      log.push_back({m.Msg, LOWORD(m.WParam), HIWORD(m.WParam), m.LParam, Clock::now()});
    if (m.Msg == SM_SKINCMD && (SkinCommandOf(m.WParam) == CMD_BEFORE_SCROLL ||
                                SkinCommandOf(m.WParam) == CMD_AFTER_SCROLL))
      log.push_back({m.Msg, SkinCommandOf(m.WParam), 0, m.LParam, Clock::now()});
    TMemo::WndProc(m);
  }
  int Count(int code) const {
    int n = 0;
    for (const TEntry& e : log)
      n += e.msg == WM_VSCROLL && e.code == code;
    return n;
  }
  std::vector<Clock::time_point> Times(int code) const {
    std::vector<Clock::time_point> t;
    for (const TEntry& e : log)
      if (e.msg == WM_VSCROLL && e.code == code)
        t.push_back(e.at);
    return t;
  }
};

std::string Lines(int count) {
  std::string text;
  for (int i = 0; i < count; ++i)
    text += "line " + std::to_string(i) + (i + 1 < count ? "\r\n" : "");
  return text;
}

class TvkScrollWndTest : public TSkinnedFormFixture {
 protected:
  void SetUp() override {
    TSkinnedFormFixture::SetUp();
    fMemo = new TRecordingMemo(fForm);
    fMemo->SetBounds(20, 20, 300, 200);
    fMemo->SetScrollBars(ssVertical);
    fMemo->SetParent(fForm);
    fMemo->SetText(Lines(100));
    fData = std::make_unique<TskCommonData>(fMemo, 227);
    fData->SetSkinSection("EDIT");
    fWrapper = MakeWrapper<TvkEditWnd>(true, fMemo->Handle(), "EDIT", &Manager(), fData.get());
    Pump();
    fMemo->log.clear();
  }
  void TearDown() override {
    fWrapper.reset();
    fData.reset();
    TSkinnedFormFixture::TearDown();
  }
  HWND Memo() { return fMemo->Handle(); }
  int FirstLine() { return static_cast<int>(SendMessage(Memo(), EM_GETFIRSTVISIBLELINE, 0, 0)); }
  int Page() { return static_cast<int>(fWrapper->VertBar().Info.nPage); }
  scrollgeometry::TBarLayout Bar() { return fWrapper->BarLayout(1); }
  TPoint ScreenPoint(const TRect& windowRect) { return Centre(OnScreen(Memo(), windowRect)); }
  void ClickAt(TPoint p) {
    Screen().Click(p.X, p.Y);
    Pump();
  }

  TRecordingMemo* fMemo = nullptr;
  std::unique_ptr<TskCommonData> fData;
  std::unique_ptr<TvkEditWnd> fWrapper;
};

TEST_F(TvkScrollWndTest, BarTakesTheStandardRoomAnswersHitTestsAndGoesWithTheWrapper) {
  const int edge = 2;  // the memo's sunken client edge
  const int thickness = fWrapper->VertBar().Thickness();
  TRect client;
  GetClientRect(Memo(), &client);
  EXPECT_EQ(client.Width(), 300 - 2 * edge - thickness);
  EXPECT_EQ(client.Height(), 200 - 2 * edge);
  EXPECT_EQ(fWrapper->VertBarRect(), (TRect{300 - edge - thickness, edge, 300 - edge, 200 - edge}));
  EXPECT_TRUE(fWrapper->HorzBarRect().IsEmpty());

  const TPoint bar = ScreenPoint(fWrapper->VertBarRect());
  EXPECT_EQ(SendMessage(Memo(), WM_NCHITTEST, 0, MAKELPARAM(bar.X, bar.Y)), HTVSCROLL);
  const TPoint inside = ScreenPoint(client.Offset(edge, edge));
  EXPECT_EQ(SendMessage(Memo(), WM_NCHITTEST, 0, MAKELPARAM(inside.X, inside.Y)), HTCLIENT);
  EXPECT_EQ(WrapperOf(Memo()), fWrapper.get());

  // The skin's bar is dark; the classic bar that comes back without the wrapper is light.
  const TRect barOnScreen = OnScreen(Memo(), fWrapper->VertBarRect());
  EXPECT_LT(Brightness(barOnScreen), 70);
  fWrapper->Release();
  Pump();
  EXPECT_TRUE(fWrapper->Destroyed());
  EXPECT_EQ(WrapperOf(Memo()), nullptr);
  EXPECT_GT(Brightness(barOnScreen), 120);
  // The memo's own bar scrolls it as before.
  ClickAt(Centre(OnScreen(Memo(), {300 - edge - thickness, 200 - edge - 5, 300 - edge, 200 - edge})));
  EXPECT_EQ(FirstLine(), 1);
}

TEST_F(TvkScrollWndTest, HoverLightsThePartUnderTheCursorUntilItLeavesTheBar) {
  // The track after the thumb, away from its border bands.
  const auto l = Bar();
  const TRect after{l.track.Left, l.thumb.Bottom, l.track.Right, l.track.Bottom};
  const TPoint spot = ScreenPoint(after);
  auto pixel = [&] { return HeadlessScreen()->PixelAt(spot.X, spot.Y); };
  const TColor plain = pixel();
  Screen().MouseMove(spot.X, spot.Y);
  ASSERT_TRUE(PumpUntil([&] { return !SameRgb(pixel(), plain); }));
  EXPECT_EQ(ScrollState.hoverWnd, fWrapper.get());
  EXPECT_EQ(ScrollState.hoverPart, scrollgeometry::spPageDown);
  // Off the bar: the hover timer ends and the part is drawn plain again.
  Screen().MouseMove(spot.X - 150, spot.Y);
  ASSERT_TRUE(PumpUntil([&] { return ScrollState.hoverWnd == nullptr; }));
  Pump();
  EXPECT_EQ(painttest::Hex(pixel()), painttest::Hex(plain));
  EXPECT_FALSE(KillTimer(Memo(), kHoverTimer));
}

TEST_F(TvkScrollWndTest, ArrowAndPagePressesScrollThroughTheStandardMessages) {
  struct TCase {
    const char* name;
    scrollgeometry::TPart part;
    int startLine;
    int expectedMove;  // in lines; 0 means one page
    int code;
  };
  const TCase cases[] = {
      {"down arrow", scrollgeometry::spLineDown, 0, 1, SB_LINEDOWN},
      {"up arrow", scrollgeometry::spLineUp, 10, -1, SB_LINEUP},
      {"track below the thumb", scrollgeometry::spPageDown, 0, 0, SB_PAGEDOWN},
      {"track above the thumb", scrollgeometry::spPageUp, 60, 0, SB_PAGEUP},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    SendMessage(Memo(), WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, c.startLine), 0);
    fWrapper->RefreshBars();
    ASSERT_EQ(FirstLine(), c.startLine);
    const auto l = Bar();
    TRect target;
    switch (c.part) {
      case scrollgeometry::spLineDown:
        target = l.down;
        break;
      case scrollgeometry::spLineUp:
        target = l.up;
        break;
      case scrollgeometry::spPageDown:
        target = {l.track.Left, l.thumb.Bottom, l.track.Right, l.track.Bottom};
        break;
      default:
        target = {l.track.Left, l.track.Top, l.track.Right, l.thumb.Top};
        break;
    }
    fMemo->log.clear();
    ClickAt(ScreenPoint(target));
    const int move = c.expectedMove != 0 ? c.expectedMove
                                         : (c.code == SB_PAGEDOWN ? Page() : -Page());
    EXPECT_EQ(FirstLine(), c.startLine + move);
    EXPECT_EQ(fWrapper->VertBar().Info.nPos, c.startLine + move);
    // Before, the code, after (with the code and the message), and the end of scrolling.
    ASSERT_GE(fMemo->log.size(), 4u);
    EXPECT_EQ(fMemo->log[0].code, CMD_BEFORE_SCROLL);
    EXPECT_EQ(fMemo->log[1].msg, WM_VSCROLL);
    EXPECT_EQ(fMemo->log[1].code, c.code);
    EXPECT_EQ(fMemo->log[2].code, CMD_AFTER_SCROLL);
    EXPECT_EQ(fMemo->log[2].lParam, static_cast<LPARAM>(MAKELONG(c.code, WM_VSCROLL)));
    EXPECT_EQ(fMemo->Count(c.code), 1);
    EXPECT_EQ(fMemo->Count(SB_ENDSCROLL), 1);
    EXPECT_EQ(fMemo->log.back().code, CMD_AFTER_SCROLL);
  }
}

TEST_F(TvkScrollWndTest, DraggingTheThumbTracksAndEndsAtTheDroppedPosition) {
  const auto before = Bar();
  ASSERT_FALSE(before.thumb.IsEmpty());
  const TPoint from = ScreenPoint(before.thumb);
  const TRect bottom = OnScreen(Memo(), before.track);
  Screen().Drag(from, {from.X, bottom.Bottom + 30}, 8);
  Pump();
  const int last = 100 - Page();
  EXPECT_EQ(FirstLine(), last);
  EXPECT_GE(fMemo->Count(SB_THUMBTRACK), 2);
  const auto& log = fMemo->log;
  // The scroll codes in order: tracks, then the final position, then the end.
  std::vector<int> codes;
  for (const auto& e : log)
    if (e.msg == WM_VSCROLL)
      codes.push_back(e.code);
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes[codes.size() - 2], SB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), SB_ENDSCROLL);
  for (std::size_t i = 0; i + 2 < codes.size(); ++i)
    EXPECT_EQ(codes[i], SB_THUMBTRACK) << i;
  // The thumb is drawn at the end of the track.
  EXPECT_EQ(Bar().thumb.Bottom, Bar().track.Bottom);

  // Dragging it half way up again lands in the middle.
  const TPoint grab = ScreenPoint(Bar().thumb);
  const int room = Bar().track.Height() - Bar().thumb.Height();
  Screen().Drag(grab, {grab.X, grab.Y - room / 2}, 5);
  Pump();
  EXPECT_NEAR(FirstLine(), last / 2, 2);
}

TEST_F(TvkScrollWndTest, HoldingAnArrowScrollsOnceThenAfter300msThenEvery55ms) {
  const TPoint arrow = ScreenPoint(Bar().down);
  Screen().ButtonDown(arrow.X, arrow.Y);
  ASSERT_TRUE(PumpUntil([&] { return fMemo->Count(SB_LINEDOWN) >= 4; }));
  const auto t = fMemo->Times(SB_LINEDOWN);
  using std::chrono::milliseconds;
  EXPECT_GE(t[1] - t[0], milliseconds(295));
  EXPECT_GE(t[2] - t[1], milliseconds(50));
  EXPECT_GE(t[3] - t[2], milliseconds(50));
  Screen().ButtonUp(arrow.X, arrow.Y);
  ASSERT_TRUE(PumpUntil([&] { return fMemo->Count(SB_ENDSCROLL) == 1; }));
  // Both repeat timers are gone with the release.
  EXPECT_FALSE(KillTimer(Memo(), kRepeatTimer));
  EXPECT_FALSE(KillTimer(Memo(), kFirstRepeatTimer));
  EXPECT_EQ(FirstLine(), fMemo->Count(SB_LINEDOWN));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TvkScrollWndTest, RepeatsOnlyWhileTheCursorStaysOnThePressedPart) {
  // An arrow: ticks while the cursor is off it do nothing.
  const TPoint arrow = ScreenPoint(Bar().down);
  Screen().ButtonDown(arrow.X, arrow.Y);
  Pump();
  ASSERT_EQ(FirstLine(), 1);
  Screen().MouseMove(arrow.X - 150, arrow.Y);
  Pump();
  SendMessage(Memo(), WM_TIMER, kRepeatTimer, 0);
  EXPECT_EQ(FirstLine(), 1);
  Screen().MouseMove(arrow.X, arrow.Y);
  Pump();
  SendMessage(Memo(), WM_TIMER, kRepeatTimer, 0);
  EXPECT_EQ(FirstLine(), 2);
  Screen().ButtonUp(arrow.X, arrow.Y);
  Pump();

  // The track: page presses stop once the thumb has reached the cursor.
  SendMessage(Memo(), WM_VSCROLL, MAKELONG(SB_THUMBPOSITION, 0), 0);
  fWrapper->RefreshBars();
  const auto l = Bar();
  const TPoint spot{(l.track.Left + l.track.Right) / 2, l.track.Top + l.track.Height() * 2 / 3};
  TRect w;
  GetWindowRect(Memo(), &w);
  Screen().ButtonDown(w.Left + spot.X, w.Top + spot.Y);
  Pump();
  for (int i = 0; i < 30; ++i)
    SendMessage(Memo(), WM_TIMER, kRepeatTimer, 0);
  EXPECT_LT(fMemo->Count(SB_PAGEDOWN), 30);
  EXPECT_EQ(scrollgeometry::PartAt(Bar(), true, spot), scrollgeometry::spThumb);
  Screen().ButtonUp(w.Left + spot.X, w.Top + spot.Y);
  Pump();
}

TEST_F(TvkScrollWndTest, RangeChangesResizeTheThumbAndSwitchTheBarOff) {
  const int longThumb = Bar().thumb.Height();
  fMemo->SetText(Lines(30));
  Pump();
  fWrapper->RefreshBars();
  EXPECT_GT(Bar().thumb.Height(), longThumb);

  // Fewer lines than the page: nothing to scroll, no thumb, no scroll hit.
  fMemo->SetText(Lines(3));
  Pump();
  fWrapper->RefreshBars();
  EXPECT_TRUE(Bar().thumb.IsEmpty());
  const TPoint bar = ScreenPoint(fWrapper->VertBarRect());
  EXPECT_EQ(SendMessage(Memo(), WM_NCHITTEST, 0, MAKELPARAM(bar.X, bar.Y)), HTNOWHERE);
  ClickAt(ScreenPoint(Bar().down));
  EXPECT_EQ(fMemo->Count(SB_LINEDOWN), 0);

  // The wheel scrolls the memo and the bar follows.
  fMemo->SetText(Lines(100));
  Pump();
  SetFocus(Memo());
  const TPoint middle = Centre(OnScreen(Memo(), {10, 10, 200, 150}));
  Screen().Wheel(middle.X, middle.Y, -120);
  Pump();
  EXPECT_EQ(FirstLine(), 3);
  EXPECT_EQ(fWrapper->VertBar().Info.nPos, 3);
  EXPECT_GT(Bar().thumb.Top, Bar().track.Top);
}

}  // namespace
