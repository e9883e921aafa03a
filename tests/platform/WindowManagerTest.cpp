/*
 * Exercises the window manager through the WmTest fixture: handle validity, messages at creation
 * and destruction, subclass chains, properties, styles and class data, z-order and ownership,
 * SetWindowPos notifications and window text. Windows come from the fixture's Top and Child
 * helpers, and gLog records the messages they receive. A test intercepts messages by setting
 * gHandler, which returns a value to answer a message or nullopt to let default handling run.
 * Tests that check message order clear gLog first, then filter it with Only and MessagesOf so that
 * other traffic does not matter.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "WmFixture.h"

namespace {

// A destroyed handle must be refused by every entry point, each returning its failure value, even
// after a new window is created with the same rectangle. Invented values, including 0 and all
// ones, are refused the same way.
TEST_F(WmTest, StaleHandlesAreRefusedEverywhere) {
  HWND a = Top({10, 10, 200, 100});
  ASSERT_TRUE(IsWindow(a));
  ASSERT_TRUE(DestroyWindow(a));
  // The slot is reused by the next window, but the old handle stays dead.
  HWND b = Top({10, 10, 200, 100});
  ASSERT_TRUE(IsWindow(b));
  EXPECT_NE(a, b);
  EXPECT_FALSE(IsWindow(a));
  TRect r;
  EXPECT_FALSE(GetWindowRect(a, &r));
  EXPECT_EQ(SendMessage(a, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_FALSE(PostMessage(a, WM_USER, 0, 0));
  // On a dead handle SetWindowLong returns 0, the same value as no previous procedure.
  EXPECT_EQ(SetWindowLong(a, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProc)), 0);
  EXPECT_FALSE(SetWindowPos(a, nullptr, 0, 0, 5, 5, 0));
  EXPECT_FALSE(DestroyWindow(a));
  EXPECT_EQ(SetFocus(a), nullptr);
  EXPECT_EQ(GetDC(a), nullptr);
  // Made-up values are no better than stale ones.
  for (std::uintptr_t v : {std::uintptr_t{0}, std::uintptr_t{1}, std::uintptr_t{0x12345}, ~std::uintptr_t{0}}) {
    EXPECT_FALSE(IsWindow(reinterpret_cast<HWND>(v))) << v;
    EXPECT_EQ(GetWindowLong(reinterpret_cast<HWND>(v), GWL_STYLE), 0) << v;
  }
}

// Creating a visible child with id 7 must send the listed messages in this order, with
// WM_PARENTNOTIFY last.
TEST_F(WmTest, CreationAndDestructionMessageOrder) {
  HWND top = Top({0, 0, 300, 200}, WS_POPUP);
  gLog.clear();
  HWND child = Child(top, {5, 5, 50, 20}, WS_VISIBLE, 7);
  // Only keeps the listed messages from the log in their order, so anything else the window
  // receives is ignored.
  const std::vector<UINT> created = Only(MessagesOf(), {WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY});
  EXPECT_EQ(created, (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE, WM_PARENTNOTIFY}));
  auto notify = std::find_if(gLog.begin(), gLog.end(), [](const TLogged& l) { return l.msg == WM_PARENTNOTIFY; });
  ASSERT_NE(notify, gLog.end());
  EXPECT_EQ(notify->hwnd, top);  // WM_PARENTNOTIFY goes to the parent
  // wParam carries WM_CREATE in its low word and the child's id, 7, in its high word; lParam is
  // the child's handle.
  EXPECT_EQ(LOWORD(notify->wParam), WM_CREATE);
  EXPECT_EQ(HIWORD(notify->wParam), 7);
  EXPECT_EQ(reinterpret_cast<HWND>(notify->lParam), child);

  HWND grandChild = Child(child, {1, 1, 10, 10});
  gLog.clear();
  DestroyWindow(top);
  // WM_DESTROY parents first, WM_NCDESTROY children first.
  std::vector<std::pair<HWND, UINT>> order;
  for (const TLogged& l : gLog) {
    if (l.msg == WM_DESTROY || l.msg == WM_NCDESTROY) order.push_back({l.hwnd, l.msg});
  }
  // A three-level tree destroyed from the top: WM_DESTROY runs top, child, grandchild, and
  // WM_NCDESTROY runs the reverse.
  const std::vector<std::pair<HWND, UINT>> expected = {{top, WM_DESTROY},         {child, WM_DESTROY},
                                                       {grandChild, WM_DESTROY},  {grandChild, WM_NCDESTROY},
                                                       {child, WM_NCDESTROY},     {top, WM_NCDESTROY}};
  EXPECT_EQ(order, expected);
  EXPECT_FALSE(IsWindow(child));
  EXPECT_FALSE(IsWindow(grandChild));
}

// A handler that refuses creation, with 0 from WM_NCCREATE or -1 from WM_CREATE, must make
// creation return null and leave dead the handle it was last called with.
TEST_F(WmTest, FailedCreationLeavesNoWindow) {
  struct TCase {
    const char* name;
    UINT refuse;
    LRESULT answer;
  };
  for (const TCase& c : {TCase{"NCCREATE false", WM_NCCREATE, 0}, TCase{"CREATE -1", WM_CREATE, -1}}) {
    HWND seen = nullptr;
    gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      seen = h;
      if (m == c.refuse) return c.answer;
      return std::nullopt;
    };
    EXPECT_EQ(Top({0, 0, 10, 10}), nullptr) << c.name;
    EXPECT_FALSE(IsWindow(seen)) << c.name;
  }
  // An unregistered class fails as well.
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
  // A WS_CHILD window with no parent fails.
  EXPECT_EQ(CreateWindowEx(0, "TestWindow", "", WS_CHILD, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr), nullptr);
}

// The window destroys itself twice inside its own handler, and top's WM_DESTROY destroys child
// before top's own teardown reaches it. SendMessage must still return the handler's 5, and both
// windows must end up dead.
TEST_F(WmTest, WindowDestroyedInsideItsOwnHandlerIsSafe) {
  HWND top = Top({0, 0, 100, 100}, WS_POPUP | WS_VISIBLE);
  HWND child = Child(top, {0, 0, 10, 10});
  gHandler = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      DestroyWindow(h);  // the window dies under its own procedure
      DestroyWindow(h);  // and a second call is harmless
      return 5;
    }
    if (m == WM_DESTROY && h == top) DestroyWindow(child);  // children torn down early
    return std::nullopt;
  };
  EXPECT_EQ(SendMessage(top, WM_USER, 0, 0), 5);
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(child));
  // Messages posted to it are dropped when fetched.
  HWND other = Top({0, 0, 10, 10}, WS_POPUP);
  PostMessage(other, WM_USER + 1, 0, 0);
  DestroyWindow(other);
  MSG msg;
  // WM_USER + 1 was still queued when other was destroyed, and PeekMessage must not hand it out.
  EXPECT_FALSE(PeekMessage(&msg, nullptr, WM_USER + 1, WM_USER + 1, PM_REMOVE));
}

// Subclass procedures that log their name and forward to the one they replaced.
std::vector<std::string> gChain;
// Each holds the procedure that its ProcX replaced and is read on every call, so assigning one of
// them reroutes the chain without touching the window.
WNDPROC gPrevA, gPrevB, gPrevC;
LRESULT ProcA(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) gChain.push_back("A");
  return CallWindowProc(gPrevA, h, m, w, l);
}
LRESULT ProcB(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) gChain.push_back("B");
  return CallWindowProc(gPrevB, h, m, w, l);
}
LRESULT ProcC(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_USER) gChain.push_back("C");
  return CallWindowProc(gPrevC, h, m, w, l);
}

// Installs A, then B, then C, and each SetWindowLong returns the previous procedure. The window
// therefore calls C, then B, then A, then the class procedure, where gHandler answers 42.
TEST_F(WmTest, SubclassChainStacksAndUnhooksOutOfOrder) {
  HWND h = Top({0, 0, 10, 10}, WS_POPUP);
  gHandler = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_USER) {
      gChain.push_back("base");
      return 42;
    }
    return std::nullopt;
  };
  gPrevA = reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ProcA)));
  gPrevB = reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ProcB)));
  gPrevC = reinterpret_cast<WNDPROC>(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&ProcC)));
  // The first procedure replaced is the fixture's LoggingProc.
  EXPECT_EQ(gPrevA, &LoggingProc);
  gChain.clear();
  EXPECT_EQ(SendMessage(h, WM_USER, 0, 0), 42);
  EXPECT_EQ(gChain, (std::vector<std::string>{"C", "B", "A", "base"}));

  // B leaves first, from the middle: the one above it (C) takes B's predecessor, as a
  // well-behaved subclass does when it is not on top.
  gPrevC = gPrevB;
  gChain.clear();
  SendMessage(h, WM_USER, 0, 0);
  EXPECT_EQ(gChain, (std::vector<std::string>{"C", "A", "base"}));
  // C restores what it saved (now A); then A restores the original.
  EXPECT_EQ(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(gPrevC)), reinterpret_cast<LONG_PTR>(&ProcC));
  EXPECT_EQ(SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(gPrevA)), reinterpret_cast<LONG_PTR>(&ProcA));
  gChain.clear();
  SendMessage(h, WM_USER, 0, 0);
  EXPECT_EQ(gChain, (std::vector<std::string>{"base"}));
  // A window never loses its procedure.
  EXPECT_EQ(SetWindowLong(h, GWL_WNDPROC, 0), 0);
  EXPECT_EQ(GetWindowLong(h, GWL_WNDPROC), reinterpret_cast<LONG_PTR>(&LoggingProc));
}

// MakeObjectInstance turns each capturing lambda into its own WNDPROC. b counts the message and
// forwards to a through CallWindowProc, so one WM_USER reaches both.
TEST_F(WmTest, ObjectInstancesAreDistinctProceduresBoundToTheirObject) {
  HWND h = Top({0, 0, 10, 10}, WS_POPUP);
  int hitsA = 0, hitsB = 0;
  WNDPROC a = MakeObjectInstance([&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) ++hitsA;
    return DefWindowProc(w, m, wp, lp);
  });
  WNDPROC b = MakeObjectInstance([&](HWND w, UINT m, WPARAM wp, LPARAM lp) {
    if (m == WM_USER) ++hitsB;
    return CallWindowProc(a, w, m, wp, lp);
  });
  ASSERT_NE(a, b);
  SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(b));
  SendMessage(h, WM_USER, 0, 0);
  EXPECT_EQ(hitsA, 1);
  EXPECT_EQ(hitsB, 1);
  // The window gets LoggingProc back before the instances are freed, so it never calls a freed
  // procedure.
  SetWindowLong(h, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&LoggingProc));
  FreeObjectInstance(a);
  FreeObjectInstance(b);
  // Freed slots are handed out again.
  WNDPROC c = MakeObjectInstance([](HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProc(w, m, wp, lp); });
  // c must reuse one of the two freed instances.
  EXPECT_TRUE(c == a || c == b);
  FreeObjectInstance(c);
}

// Property names are case-sensitive, so the lowercase name finds nothing. RemoveProp returns the
// stored pointer and clears the property.
TEST_F(WmTest, PropertiesStylesAndClassData) {
  HWND h = Top({0, 0, 10, 10}, WS_POPUP | WS_SYSMENU);
  int value = 0;
  EXPECT_TRUE(SetProp(h, "VKSBSC", &value));
  EXPECT_EQ(GetProp(h, "VKSBSC"), &value);
  EXPECT_EQ(GetProp(h, "vksbsc"), nullptr);
  EXPECT_EQ(RemoveProp(h, "VKSBSC"), &value);
  EXPECT_EQ(GetProp(h, "VKSBSC"), nullptr);

  gLog.clear();
  // Clearing WS_SYSMENU returns the old style and sends WM_STYLECHANGING, then WM_STYLECHANGED.
  const LONG_PTR old = SetWindowLong(h, GWL_STYLE, GetWindowLong(h, GWL_STYLE) & ~static_cast<LONG_PTR>(WS_SYSMENU));
  EXPECT_TRUE(old & WS_SYSMENU);
  EXPECT_FALSE(GetWindowLong(h, GWL_STYLE) & WS_SYSMENU);
  EXPECT_EQ(Only(MessagesOf(h), {WM_STYLECHANGING, WM_STYLECHANGED}), (std::vector<UINT>{WM_STYLECHANGING, WM_STYLECHANGED}));
  SetWindowLong(h, GWL_EXSTYLE, WS_EX_LAYERED);
  EXPECT_EQ(GetWindowLong(h, GWL_EXSTYLE), static_cast<LONG_PTR>(WS_EX_LAYERED));
  SetWindowLong(h, GWL_USERDATA, 1234);
  EXPECT_EQ(GetWindowLong(h, GWL_USERDATA), 1234);

  char name[128];
  // GetClassName returns the number of characters copied, without the terminator: 10 for
  // TestWindow, and 4 when the buffer holds 5 bytes.
  EXPECT_EQ(GetClassName(h, name, sizeof name), 10);
  EXPECT_STREQ(name, "TestWindow");
  EXPECT_EQ(GetClassName(h, name, 5), 4);  // truncated, still terminated
  EXPECT_STREQ(name, "Test");
  SetClassLong(h, GCL_STYLE, GetClassLong(h, GCL_STYLE) | CS_DROPSHADOW);
  EXPECT_TRUE(GetClassLong(h, GCL_STYLE) & CS_DROPSHADOW);
  // The desktop window reports its own fixed class name.
  EXPECT_EQ(GetClassNameOf(GetDesktopWindow()), "#32769");
}

TEST_F(WmTest, TreeZOrderAndOwnership) {
  HWND owner = Top({0, 0, 100, 100});
  HWND owned = CreateWindowEx(0, "TestWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  HWND other = Top({0, 0, 100, 100});
  // Children: the first created is on top (tab order).
  HWND c1 = Child(owner, {0, 0, 10, 10});
  HWND c2 = Child(owner, {0, 0, 10, 10});
  EXPECT_EQ(GetWindow(owner, GW_CHILD), c1);
  EXPECT_EQ(GetWindow(c1, GW_HWNDNEXT), c2);
  EXPECT_EQ(GetWindow(c2, GW_HWNDNEXT), nullptr);
  EXPECT_EQ(GetParent(c1), owner);
  EXPECT_EQ(GetParent(owned), owner);  // a popup's parent is its owner
  EXPECT_EQ(GetWindow(owned, GW_OWNER), owner);
  EXPECT_TRUE(IsChild(owner, c2));
  EXPECT_FALSE(IsChild(owner, owned));
  // HWND_TOP moves c2 ahead of c1 in owner's child list.
  SetWindowPos(c2, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(GetWindow(owner, GW_CHILD), c2);

  // Activating the owner brings its owned window along, above it.
  EXPECT_EQ(GetTopWindow(nullptr), other);
  // Before this call other, created last, is the top window. Activating owner puts owned first,
  // with owner right behind it.
  SetActiveWindow(owner);
  EXPECT_EQ(GetTopWindow(nullptr), owned);
  EXPECT_EQ(GetWindow(owned, GW_HWNDNEXT), owner);

  // Topmost windows stay in their own band.
  HWND topmost = Top({0, 0, 10, 10}, WS_POPUP | WS_VISIBLE, WS_EX_TOPMOST);
  SetActiveWindow(other);
  // Activating other places it just under topmost, not above it.
  EXPECT_EQ(GetTopWindow(nullptr), topmost);
  EXPECT_EQ(GetWindow(topmost, GW_HWNDNEXT), other);

  // Destroying the owner takes the owned window with it.
  DestroyWindow(owner);
  EXPECT_FALSE(IsWindow(owned));
}

// The handler snaps any requested x below 20 to 0. A request for (15,30) at 300 by 150 therefore
// ends at {0, 30, 300, 180}, and the resize sends the listed messages in that order.
TEST_F(WmTest, SetWindowPosSendsChangingWithAModifiablePosition) {
  HWND h = Top({10, 10, 210, 110}, WS_OVERLAPPED | WS_CAPTION | WS_THICKFRAME | WS_VISIBLE);
  gHandler = [](HWND, UINT m, WPARAM, LPARAM l) -> std::optional<LRESULT> {
    if (m == WM_WINDOWPOSCHANGING) {
      auto* wp = reinterpret_cast<WINDOWPOS*>(l);
      if (!(wp->flags & SWP_NOMOVE) && wp->x < 20) wp->x = 0;  // snap to the left edge
    }
    return std::nullopt;
  };
  gLog.clear();
  SetWindowPos(h, nullptr, 15, 30, 300, 150, SWP_NOZORDER | SWP_NOACTIVATE);
  TRect r;
  GetWindowRect(h, &r);
  EXPECT_EQ(r, (TRect{0, 30, 300, 180}));
  EXPECT_EQ(Only(MessagesOf(h), {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}),
            (std::vector<UINT>{WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_SIZE, WM_MOVE}));
  // A plain move keeps the client size: no WM_SIZE, no WM_NCCALCSIZE.
  gLog.clear();
  SetWindowPos(h, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // A move with SWP_NOSIZE sends WM_MOVE but neither WM_NCCALCSIZE nor WM_SIZE.
  EXPECT_EQ(Only(MessagesOf(h), {WM_NCCALCSIZE, WM_SIZE, WM_MOVE}), (std::vector<UINT>{WM_MOVE}));
  // SWP_NOSENDCHANGING skips the question.
  gLog.clear();
  SetWindowPos(h, nullptr, 1, 1, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOSENDCHANGING);
  EXPECT_FALSE(Received(h, WM_WINDOWPOSCHANGING));
  GetWindowRect(h, &r);
  // With no WM_WINDOWPOSCHANGING the handler cannot snap, so x = 1 stands.
  EXPECT_EQ(r.Left, 1);
}

// With WM_NCCALCSIZE taking 10 pixels off the bottom, SWP_FRAMECHANGED must ask again, and the 200
// by 100 client area becomes 200 by 90.
TEST_F(WmTest, FrameChangedRecomputesTheClientArea) {
  HWND h = Top({0, 0, 200, 100}, WS_POPUP | WS_VISIBLE);
  TRect c;
  GetClientRect(h, &c);
  EXPECT_EQ(c, (TRect{0, 0, 200, 100}));
  // A subclass that reserves a 10-pixel band at the bottom.
  gHandler = [](HWND, UINT m, WPARAM w, LPARAM l) -> std::optional<LRESULT> {
    // A nonzero wParam means rgrc[0] holds the proposed rectangle that the handler turns into the
    // client rectangle.
    if (m == WM_NCCALCSIZE && w) {
      reinterpret_cast<NCCALCSIZE_PARAMS*>(l)->rgrc[0].Bottom -= 10;
      return 0;
    }
    return std::nullopt;
  };
  SetWindowPos(h, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
  GetClientRect(h, &c);
  EXPECT_EQ(c, (TRect{0, 0, 200, 90}));
}

// A 7-byte buffer takes 6 characters plus the terminator, so the 14-character caption reads back
// as "second" while GetWindowTextLength still reports 14.
TEST_F(WmTest, WindowTextRoundTripsThroughMessages) {
  HWND h = Top({0, 0, 50, 50}, WS_POPUP, 0, "first");
  EXPECT_EQ(GetWindowTextOf(h), "first");
  SetWindowText(h, "second caption");
  char buf[7];
  EXPECT_EQ(GetWindowText(h, buf, sizeof buf), 6);
  EXPECT_STREQ(buf, "second");
  EXPECT_EQ(GetWindowTextLength(h), 14);
}

}  // namespace
