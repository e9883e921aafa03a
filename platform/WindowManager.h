// The window manager's state: the window table, classes, the queues, timers, hooks and the
// input state. One instance serves the user-interface thread. The free functions of Window.h
// are thin entry points into it; this header is for the layer itself, its presenters and tests.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/Presenter.h"
#include "platform/Window.h"
#include "platform/WindowSurface.h"

struct TWindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  HICON icon = nullptr;
  std::uintptr_t background = 0;
  bool system = false;
};

// The private state of a system control class (edit text, button state, menu items...), owned
// by the window and freed with it.
struct TControlState {
  virtual ~TControlState() = default;
};

struct TWindow {
  HWND handle = nullptr;
  std::shared_ptr<TWindowClass> cls;
  DWORD style = 0;
  DWORD exStyle = 0;
  WNDPROC proc = nullptr;
  LONG_PTR userData = 0;
  LONG_PTR id = 0;
  HINSTANCE instance = nullptr;
  std::string text;
  HWND parent = nullptr;  // the desktop for top-level windows
  HWND owner = nullptr;
  std::vector<HWND> children;  // z-order, topmost first
  TRect rect;                  // in the parent's client coordinates
  TRect client;                // relative to the window's top-left corner
  TRect normalRect;            // restore position of a minimized or maximized window
  std::map<std::string, void*> props;
  bool destroying = false;
  bool created = false;
  bool redrawEnabled = true;  // WM_SETREDRAW
  bool ncActive = false;      // caption drawn as active
  TWindowPaintState paint;    // update region, pending frame and erase, surface
  std::unique_ptr<TControlState> control;
  SCROLLINFO scroll[2];  // the standard bars: [SB_HORZ], [SB_VERT]
};

// One raw input event as a presenter delivers it; turned into messages when a loop fetches it.
struct TInputEvent {
  enum class TKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Callback };
  TKind kind = TKind::MouseMove;
  TPoint point;             // screen coordinates for mouse events
  int button = VK_LBUTTON;  // VK_LBUTTON, VK_RBUTTON or VK_MBUTTON
  int virtualKey = 0;
  char character = 0;  // the byte a key press types, 0 for none
  int wheelDelta = 0;
  std::function<void()> callback;  // runs on the user-interface thread when the event is fetched
};

struct TTimer {
  HWND hwnd = nullptr;
  std::uintptr_t id = 0;
  UINT interval = 0;
  TIMERPROC proc = nullptr;
  TPresenter::TClock::time_point due;
};

struct THook {
  HHOOK handle = nullptr;
  HOOKPROC proc = nullptr;
};

class TWindowManager {
 public:
  TWindowManager();
  ~TWindowManager();
  TWindowManager(const TWindowManager&) = delete;
  TWindowManager& operator=(const TWindowManager&) = delete;

  // Destroys every window, drops queued messages, input, timers, hooks and user classes, and
  // installs a fresh headless presenter of the given screen size. For tests and shutdown.
  void Reset(int screenWidth = 1024, int screenHeight = 768);
  void SetPresenter(std::unique_ptr<TPresenter> presenter);
  TPresenter& Presenter() { return *fPresenter; }

  // Window table.
  TWindow* Find(HWND hwnd) const;
  HWND Desktop() const { return fDesktop; }
  HWND Allocate(std::unique_ptr<TWindow> window);
  void Release(HWND hwnd);
  // Live top-level windows, topmost first.
  const std::vector<HWND>& TopLevels() const;

  // Classes.
  std::shared_ptr<TWindowClass> FindClass(const char* name) const;
  ATOM AddClass(std::shared_ptr<TWindowClass> cls);
  bool RemoveClass(const char* name);

  // Queues. Thread-safe.
  void Post(const MSG& msg);
  void QueueInput(TInputEvent event);
  void Wake();

  void SetQuit(int exitCode);
  // Puts a message before every other posted message (the characters of a translated key).
  void PostFront(const MSG& msg);
  bool HasPendingInput();
  std::thread::id UiThread() const { return fUiThread; }

  // Fetches the next message as GetMessage / PeekMessage do; wait = block until one exists.
  bool Fetch(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove, bool wait);

  // Timers.
  std::uintptr_t AddTimer(HWND hwnd, std::uintptr_t id, UINT interval, TIMERPROC proc);
  bool RemoveTimer(HWND hwnd, std::uintptr_t id);
  void RemoveTimersOf(HWND hwnd);

  // Hooks.
  HHOOK AddHook(HOOKPROC proc);
  bool RemoveHook(HHOOK hook);
  LRESULT CallHook(int code, WPARAM wParam, LPARAM lParam);
  LRESULT CallNextHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

  // Input state, owned by the input code (Input.cpp).
  HWND focus = nullptr;
  HWND active = nullptr;
  HWND capture = nullptr;
  TPoint cursor{};
  BYTE keys[256] = {};
  HWND trackedLeave = nullptr;  // window that asked for WM_MOUSELEAVE
  bool trackedNonClient = false;
  HWND lastClickWindow = nullptr;
  UINT lastClickMessage = 0;
  DWORD lastClickTime = 0;
  TPoint lastClickPoint{};
  DWORD messageTime = 0;
  // Nesting depth of modal loops run by the layer (move/size, menus, message boxes).
  int modalDepth = 0;

 private:
  bool FetchPosted(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove);
  bool FetchInput(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove);
  bool FetchPaint(MSG* msg, HWND filter, UINT filterMin, UINT filterMax);
  bool FetchTimer(MSG* msg, HWND filter, UINT filterMin, UINT filterMax, bool remove);
  std::optional<TPresenter::TClock::time_point> NextTimerDue() const;
  void RegisterSystemClasses();
  void DestroyAll();

  struct TSlot {
    std::uint32_t generation = 1;
    std::unique_ptr<TWindow> window;
  };
  std::vector<TSlot> fSlots;
  std::vector<std::uint32_t> fFreeSlots;
  HWND fDesktop = nullptr;
  std::map<std::string, std::shared_ptr<TWindowClass>> fClasses;  // key: lower-case name

  std::mutex fQueueLock;  // guards fPosted, fRawInput, fQuit*
  std::deque<MSG> fPosted;
  std::deque<TInputEvent> fRawInput;
  bool fQuitPosted = false;
  int fQuitCode = 0;
  std::deque<MSG> fInputMessages;  // converted input, user-interface thread only

  std::vector<TTimer> fTimers;
  std::uintptr_t fNextTimerId = 0x8000;
  std::vector<THook> fHooks;  // newest first
  std::uintptr_t fNextHookId = 1;

  std::unique_ptr<TPresenter> fPresenter;
  std::thread::id fUiThread;
};

TWindowManager& WindowManager();

// Helpers shared by the layer's sources.
namespace wm {
// The window's rectangle in screen coordinates.
TRect ScreenRectOf(const TWindow& w);
// The screen position of the window's client origin.
TPoint ClientOriginOnScreen(const TWindow& w);
// The top-level window (child of the desktop) that contains hwnd, or nullptr.
TWindow* TopLevelOf(HWND hwnd);
// Calls the window's procedure; nothing when the handle is stale.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
bool IsTopLevel(const TWindow& w);
// Visible and all ancestors visible.
bool IsShown(const TWindow& w);
// The non-client layout for a style, as the default WM_NCCALCSIZE computes it.
TRect DefaultClientRect(DWORD style, DWORD exStyle, const TRect& windowRect, bool topLevel);
// Default hit test of a screen point.
LRESULT DefaultHitTest(HWND hwnd, TPoint screen);
// Activation and input processing (Input.cpp).
void Activate(HWND topLevel, bool byMouse, bool setFocus = true);
void ActivateSomethingElse(HWND leaving);
bool ConvertInput(const TInputEvent& event, MSG* out);
void WindowDestroyed(HWND hwnd);
// DefWindowProc parts living beside the code they use.
LRESULT DefNonClient(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
LRESULT DefPaint(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, bool* handled);
// Stacks a top-level window at the top of its band (HWND_TOP / HWND_TOPMOST) or after a window.
void InsertTopLevel(HWND hwnd, HWND insertAfter);
// Tells the presenter that a top-level window (or the one containing hwnd) changed.
void TopLevelSetChanged(HWND hwnd);
// A client rectangle (window coordinates) clamped into the window's own rectangle.
TRect ClampClient(const TRect& client, const TRect& windowRect);
// WS_EX_LAYERED was switched on or off.
void LayeredChanged(HWND hwnd);
// The system window classes of the controls, dialogs and menus.
void RegisterControlClasses(
    const std::function<void(const char*, WNDPROC, UINT, std::uintptr_t)>& add);
// Drops cached brushes and DCs of the painting code.
void ResetPaintResources();
// Queue helpers (MessageQueue.cpp).
bool OnUiThread();
void PostQuit(int exitCode);
void PostFront(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void DefWindowPosChanged(HWND hwnd, const WINDOWPOS& wp);
// The deepest visible, enabled window under a screen point and its hit code, after
// WM_NCHITTEST (HTTRANSPARENT passes the point on to the window below).
HWND HitWindow(TPoint screen, LRESULT* hitCode);
// Runs a modal move or size loop for SC_MOVE / SC_SIZE (low four bits = the hit code).
void MoveSizeLoop(HWND hwnd, WPARAM command, TPoint start);
// Default behaviour of WM_SYSCOMMAND.
void SystemCommand(HWND hwnd, WPARAM command, LPARAM lParam);
}  // namespace wm
