#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "WmFixture.h"

namespace {

TEST_F(WmTest, PeekWithoutRemoveSeesQueuedMessagesByRange) {
  HWND app = Top({0, 0, 10, 10}, WS_POPUP);
  PostMessage(app, WM_USER + 5, 1, 2);
  PostMessage(app, 48307, 0, 99);
  MSG msg;
  // "Is 48307 already queued": a range query that leaves the queue alone.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 48307, 48307, PM_NOREMOVE));
  EXPECT_EQ(msg.lParam, 99);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 48307, 48307, PM_NOREMOVE));
  // The full queue still yields both, in order.
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5u);
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, 48307u);
  EXPECT_FALSE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  // A window filter takes only that window's messages.
  HWND other = Top({0, 0, 10, 10}, WS_POPUP);
  PostMessage(other, WM_USER, 0, 0);
  EXPECT_FALSE(PeekMessage(&msg, app, 0, 0, PM_REMOVE));
  EXPECT_TRUE(PeekMessage(&msg, other, 0, 0, PM_REMOVE));
}

TEST_F(WmTest, QuitComesAfterPostedMessages) {
  HWND h = Top({0, 0, 10, 10}, WS_POPUP);
  PostQuitMessage(3);
  PostMessage(h, WM_USER, 0, 0);
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  EXPECT_EQ(msg.message, WM_USER);
  EXPECT_EQ(GetMessage(&msg, nullptr, 0, 0), 0);
  EXPECT_EQ(msg.wParam, 3u);
}

TEST_F(WmTest, SendIsSynchronousAndReentrant) {
  HWND a = Top({0, 0, 10, 10}, WS_POPUP);
  HWND b = Top({0, 0, 10, 10}, WS_POPUP);
  int depth = 0, maxDepth = 0;
  gHandler = [&](HWND h, UINT m, WPARAM w, LPARAM) -> std::optional<LRESULT> {
    if (m != WM_USER)
      return std::nullopt;
    ++depth;
    maxDepth = std::max(maxDepth, depth);
    LRESULT r = static_cast<LRESULT>(w);
    if (w > 0)
      r += SendMessage(h == a ? b : a, WM_USER, w - 1, 0);  // ping-pong down to zero
    --depth;
    return r;
  };
  EXPECT_EQ(SendMessage(a, WM_USER, 5, 0), 15);  // 5 + 4 + 3 + 2 + 1 + 0
  EXPECT_EQ(maxDepth, 6);
}

TEST_F(WmTest, TimersAreDeliveredOnlyByALoopAndKilledCleanly) {
  HWND h = Top({0, 0, 10, 10}, WS_POPUP);
  int ticks = 0;
  gHandler = [&](HWND w, UINT m, WPARAM id, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_TIMER && id == 0xFFF2) {
      if (++ticks == 3)
        KillTimer(w, 0xFFF2);
      return 0;
    }
    return std::nullopt;
  };
  EXPECT_EQ(SetTimer(h, 0xFFF2, 5, nullptr), 0xFFF2u);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ticks, 0);  // nothing without a loop
  MSG msg;
  const auto start = std::chrono::steady_clock::now();
  while (ticks < 3 && std::chrono::steady_clock::now() - start < std::chrono::seconds(5)) {
    // A stalled loop does not pile up ticks: one WM_TIMER per fetch at most.
    GetMessage(&msg, nullptr, 0, 0);
    DispatchMessage(&msg);
  }
  EXPECT_EQ(ticks, 3);
  PostMessage(h, WM_USER, 0, 0);  // the loop would otherwise wait for a dead timer
  GetMessage(&msg, nullptr, 0, 0);
  EXPECT_EQ(msg.message, WM_USER);
  // Timers die with their window.
  SetTimer(h, 1, 1, nullptr);
  DestroyWindow(h);
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
}

// A screen whose own event loop has events waiting: each Poll turns one of them into a message
// for the window.
class TBusyScreen : public THeadlessScreen {
 public:
  void Poll() override {
    if (pending > 0 && target) {
      --pending;
      PostMessage(target, WM_APP + 2, 0, 0);
    }
  }
  HWND target = nullptr;
  int pending = 0;
};

// Waits, by peeking, until a tick of the timer is due; false when none came in time.
bool TickDue() {
  MSG msg;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (std::chrono::steady_clock::now() < deadline)
    if (PeekMessage(&msg, nullptr, WM_TIMER, WM_TIMER, PM_NOREMOVE))
      return true;
  return false;
}

// A timer handler that takes longer than the timer's interval leaves a tick due at every fetch.
// The loop must still run the screen's events before each tick, else the window system's input
// and paint wait for as long as the timer runs.
TEST_F(WmTest, ATimerDueAtEveryFetchStillLetsTheScreenRunFirst) {
  auto screen = std::make_unique<TBusyScreen>();
  TBusyScreen* busy = screen.get();
  WindowManager().SetPresenter(std::move(screen));
  HWND h = Top({0, 0, 10, 10}, WS_POPUP);
  busy->target = h;
  ASSERT_EQ(SetTimer(h, 0xFFF3, 1, nullptr), 0xFFF3u);
  MSG msg;
  for (int tick = 0; tick < 3; ++tick) {
    ASSERT_TRUE(TickDue());
    busy->pending = 1;
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, WM_APP + 2u) << "tick " << tick;
    ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
    EXPECT_EQ(msg.message, static_cast<UINT>(WM_TIMER)) << "tick " << tick;
  }
  // A peek that finds a tick due runs the screen's events first, too.
  ASSERT_TRUE(TickDue());
  busy->pending = 1;
  ASSERT_TRUE(PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_APP + 2u);
  KillTimer(h, 0xFFF3);
  busy->target = nullptr;
}

TEST_F(WmTest, PostFromAnotherThreadWakesAWaitingLoop) {
  HWND h = Top({0, 0, 10, 10}, WS_POPUP);
  std::thread poster([h] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    PostMessage(h, WM_APP + 1, 7, 0);
  });
  MSG msg;
  ASSERT_EQ(GetMessage(&msg, nullptr, 0, 0), 1);
  poster.join();
  EXPECT_EQ(msg.message, WM_APP + 1u);
  EXPECT_EQ(msg.wParam, 7u);
}

// CBT hook that records what it sees, including what the window has been told so far.
struct THookRecord {
  int code;
  HWND hwnd;
  std::string className;
  bool sawNcCreate;
  bool sawActivate;
};
std::vector<THookRecord> gHookLog;
HHOOK gHook;
LRESULT CALLBACK_Cbt(int code, WPARAM wParam, LPARAM lParam) {
  const HWND h = reinterpret_cast<HWND>(wParam);
  bool sawNcCreate = false, sawActivate = false;
  for (const TLogged& l : gLog) {
    sawNcCreate |= l.hwnd == h && l.msg == WM_NCCREATE;
    sawActivate |= l.hwnd == h && (l.msg == WM_ACTIVATE || l.msg == WM_NCACTIVATE);
  }
  gHookLog.push_back({code, h, GetClassNameOf(h), sawNcCreate, sawActivate});
  return CallNextHookEx(gHook, code, wParam, lParam);
}

TEST_F(WmTest, CbtHookSeesCreationActivationAndDestruction) {
  gHookLog.clear();
  gHook = SetWindowsHookEx(WH_CBT, CALLBACK_Cbt, nullptr, 0);
  ASSERT_NE(gHook, nullptr);
  HWND h = Top({0, 0, 100, 100});
  HWND child = Child(h, {0, 0, 10, 10});
  ASSERT_GE(gHookLog.size(), 2u);
  EXPECT_EQ(gHookLog[0].code, HCBT_CREATEWND);
  EXPECT_EQ(gHookLog[0].hwnd, h);
  EXPECT_EQ(gHookLog[0].className, "TestWindow");  // the handle exists already
  EXPECT_FALSE(gHookLog[0].sawNcCreate);           // before the window hears anything
  auto activation = std::find_if(gHookLog.begin(), gHookLog.end(), [&](const THookRecord& r) {
    return r.code == HCBT_ACTIVATE && r.hwnd == h;
  });
  ASSERT_NE(activation, gHookLog.end());
  // HCBT_ACTIVATE comes before the window learns it is active.
  EXPECT_FALSE(activation->sawActivate);
  EXPECT_TRUE(Received(h, WM_ACTIVATE));

  gHookLog.clear();
  gLog.clear();
  DestroyWindow(h);
  ASSERT_FALSE(gHookLog.empty());
  EXPECT_EQ(gHookLog[0].code, HCBT_DESTROYWND);
  EXPECT_EQ(gHookLog[0].hwnd, h);
  ASSERT_EQ(gHookLog.size(), 2u);  // the child is announced too
  EXPECT_EQ(gHookLog[1].code, HCBT_DESTROYWND);
  EXPECT_EQ(gHookLog[1].hwnd, child);
  EXPECT_TRUE(Received(child, WM_DESTROY));
  EXPECT_TRUE(Received(h, WM_DESTROY));
  EXPECT_TRUE(Received(h, WM_NCDESTROY));
  EXPECT_TRUE(UnhookWindowsHookEx(gHook));
  EXPECT_FALSE(UnhookWindowsHookEx(gHook));
}

HHOOK gVeto;
LRESULT VetoActivation(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE)
    return 1;
  return CallNextHookEx(gVeto, code, wParam, lParam);
}

TEST_F(WmTest, CbtHookCanRefuseActivationAndHooksChain) {
  gHookLog.clear();
  gHook = SetWindowsHookEx(WH_CBT, CALLBACK_Cbt, nullptr, 0);
  gVeto = SetWindowsHookEx(WH_CBT, VetoActivation, nullptr, 0);  // newest runs first
  HWND h = Top({0, 0, 100, 100});
  EXPECT_NE(GetActiveWindow(), h);
  EXPECT_FALSE(Received(h, WM_ACTIVATE));
  // The veto hook passed creation on down the chain.
  ASSERT_FALSE(gHookLog.empty());
  EXPECT_EQ(gHookLog[0].code, HCBT_CREATEWND);
  UnhookWindowsHookEx(gVeto);
  SetActiveWindow(h);
  EXPECT_EQ(GetActiveWindow(), h);
  UnhookWindowsHookEx(gHook);
}

TEST_F(WmTest, ActivationMessageOrderAndFocus) {
  HWND first = Top({0, 0, 100, 100});
  HWND edit = Child(first, {0, 0, 10, 10});
  SetFocus(edit);
  HWND second = Top({50, 50, 100, 100}, WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU);
  gLog.clear();
  ShowWindow(second, SW_SHOW);
  std::vector<std::pair<HWND, UINT>> seq;
  for (const TLogged& l : gLog) {
    if (l.msg == WM_SHOWWINDOW || l.msg == WM_NCACTIVATE || l.msg == WM_ACTIVATE ||
        l.msg == WM_KILLFOCUS || l.msg == WM_SETFOCUS || l.msg == WM_NCPAINT ||
        l.msg == WM_ERASEBKGND)
      seq.push_back({l.hwnd, l.msg});
  }
  const std::vector<std::pair<HWND, UINT>> expected = {
      {second, WM_SHOWWINDOW}, {first, WM_NCACTIVATE}, {first, WM_ACTIVATE},
      {second, WM_NCACTIVATE}, {second, WM_ACTIVATE},  {edit, WM_KILLFOCUS},
      {second, WM_SETFOCUS},   {second, WM_NCPAINT},   {second, WM_ERASEBKGND}};
  EXPECT_EQ(seq, expected);
  Pump();
  EXPECT_TRUE(Received(second, WM_PAINT));
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetFocus(), second);
  // SetFocus on a window of an inactive top-level window activates it.
  SetFocus(edit);
  EXPECT_EQ(GetActiveWindow(), first);
  EXPECT_EQ(GetFocus(), edit);
  // Hiding the active window hands activation to the next one.
  ShowWindow(first, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), second);
  EXPECT_EQ(GetFocus(), second);
}

TEST_F(WmTest, ShowWithoutActivationLeavesTheActiveWindowAlone) {
  HWND form = Top({0, 0, 200, 200});
  SetFocus(form);
  HWND hint = Top({10, 10, 50, 20}, WS_POPUP, WS_EX_TOPMOST | WS_EX_TOOLWINDOW);
  gLog.clear();
  ShowWindow(hint, SW_SHOWNOACTIVATE);
  EXPECT_TRUE(IsWindowVisible(hint));
  EXPECT_EQ(GetActiveWindow(), form);
  EXPECT_EQ(GetFocus(), form);
  EXPECT_FALSE(Received(form, WM_NCACTIVATE));
  EXPECT_EQ(GetTopWindow(nullptr), hint);
  SetWindowPos(hint, HWND_TOPMOST, 20, 20, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(GetActiveWindow(), form);
}

}  // namespace
