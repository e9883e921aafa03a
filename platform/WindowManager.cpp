// The window table, classes, creation and destruction, the window tree and window data.
#include "platform/WindowManager.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/Assert.h"
#include "platform/HeadlessScreen.h"
#include "platform/Menu.h"
#include "platform/WindowPaint.h"

namespace {

// Handles pack two fields: the low 20 bits are the slot index and the bits above are that slot's
// generation. For example, index 5 with generation 3 gives (3 << 20) | 5 = 3145733, and Find
// splits it back into 5 and 3.
constexpr std::uintptr_t kIndexBits = 20;
constexpr std::uintptr_t kIndexMask = (std::uintptr_t{1} << kIndexBits) - 1;

// Class names are compared case-insensitively, so every class lookup and insertion goes through
// this lowercase key. A null pointer becomes an empty key.
std::string Lower(const char* s) {
  std::string r = s ? s : "";
  for (char& c : r)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

LRESULT DesktopProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CLOSE:
      return 0;  // the desktop is never destroyed by a message
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

TWindowManager::TWindowManager() {
  Reset();
}

TWindowManager::~TWindowManager() = default;

// A function-local static, built on first use. Its constructor runs Reset, so the first caller
// always finds a desktop and the system classes in place.
TWindowManager& WindowManager() {
  static TWindowManager manager;
  return manager;
}

// Each pass destroys the last top-level window in the desktop's child list and then fetches the
// list again. It does not iterate over the list, because DestroyWindow removes entries from it.
void TWindowManager::DestroyAll() {
  if (fDesktop) {
    // Top-level windows first (owned ones go with their owners), then the desktop itself.
    while (true) {
      const auto& tops = TopLevels();
      if (tops.empty())
        break;
      // The handle is copied out before destruction, since the reference returned by TopLevels
      // points into a vector that DestroyWindow changes.
      HWND h = tops.back();
      DestroyWindow(h);
      if (Find(h))
        Release(h);  // a hook refused: the reset wins
    }
    Release(fDesktop);
    fDesktop = nullptr;
  }
}

// Order matters here. The windows are torn down while the old presenter, classes and paint
// resources still exist. A new presenter must exist before the desktop asks it for the screen
// rectangle. The system classes must be registered before the desktop looks up its class.
void TWindowManager::Reset(int screenWidth, int screenHeight) {
  // Drop hooks first: nobody may veto the teardown.
  fHooks.clear();
  DestroyAll();
  {
    // The posted-message queue, raw input and the quit flag share fQueueLock, so they are cleared
    // under it. The other tables are touched without the lock.
    std::lock_guard lock(fQueueLock);
    fPosted.clear();
    fRawInput.clear();
    fQuitPosted = false;
  }
  fInputMessages.clear();
  fTimers.clear();
  fClasses.clear();
  focus = active = capture = trackedLeave = nullptr;
  appLastActive = appLastFocus = nullptr;
  lastClickWindow = nullptr;
  cursor = {};
  std::fill(std::begin(keys), std::end(keys), BYTE{0});
  modalDepth = 0;
  // Whichever thread calls Reset becomes the UI thread that wm::OnUiThread compares against.
  fUiThread = std::this_thread::get_id();
  fPresenter = std::make_unique<THeadlessScreen>(screenWidth, screenHeight);
  wm::ResetPaintResources();
  RegisterSystemClasses();
  auto desktop = std::make_unique<TWindow>();
  desktop->cls = FindClass("#32769");
  desktop->proc = DesktopProc;
  desktop->style = WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN;
  // The desktop covers the whole screen, and its client area equals its window area with its
  // origin at 0,0.
  desktop->rect = fPresenter->ScreenRect();
  desktop->client = {0, 0, desktop->rect.Width(), desktop->rect.Height()};
  desktop->created = true;
  // The desktop is allocated last, after every old window slot has been released. Its handle is
  // what IsTopLevel, TopLevelOf and ScreenRectOf use to stop their walks up the tree.
  fDesktop = Allocate(std::move(desktop));
}

// Swapping presenters resizes the desktop to the new screen. It also reports every existing
// top-level window to the new presenter, so the presenter starts in step with the window table.
void TWindowManager::SetPresenter(std::unique_ptr<TPresenter> presenter) {
  P1_ASSERT(presenter != nullptr, "a window manager always has a presenter");
  fPresenter = std::move(presenter);
  if (TWindow* d = Find(fDesktop)) {
    d->rect = fPresenter->ScreenRect();
    d->client = {0, 0, d->rect.Width(), d->rect.Height()};
  }
  for (HWND h : TopLevels())
    fPresenter->TopLevelChanged(h);
}

// Rejects index 0, out-of-range indices, empty slots and stale generations. A handle kept after
// its window was released therefore yields null rather than the slot's new occupant.
TWindow* TWindowManager::Find(HWND hwnd) const {
  const auto v = reinterpret_cast<std::uintptr_t>(hwnd);
  const std::uintptr_t index = v & kIndexMask;
  const std::uintptr_t generation = v >> kIndexBits;
  if (index == 0 || index >= fSlots.size())
    return nullptr;
  const TSlot& slot = fSlots[index];
  // A generation mismatch means the slot was released and possibly reused since this handle was
  // issued.
  if (!slot.window || slot.generation != generation)
    return nullptr;
  return slot.window.get();
}

// Freed slots are reused last-in first-out before the table grows. The slot's current generation
// goes into the new handle.
HWND TWindowManager::Allocate(std::unique_ptr<TWindow> window) {
  std::uint32_t index;
  if (!fFreeSlots.empty()) {
    index = fFreeSlots.back();
    fFreeSlots.pop_back();
  } else {
    if (fSlots.empty())
      fSlots.emplace_back();  // index 0 is never a handle
    // Keeps every index within the 20-bit mask, so the largest index is 1048575.
    P1_ASSERT(fSlots.size() <= kIndexMask, "window table full");
    index = static_cast<std::uint32_t>(fSlots.size());
    fSlots.emplace_back();
  }
  TSlot& slot = fSlots[index];
  const auto handle =
      reinterpret_cast<HWND>((std::uintptr_t{slot.generation} << kIndexBits) | index);
  window->handle = handle;
  slot.window = std::move(window);
  return handle;
}

void TWindowManager::Release(HWND hwnd) {
  const auto index =
      static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(hwnd) & kIndexMask);
  if (!Find(hwnd))
    return;
  TSlot& slot = fSlots[index];
  // The window is moved out of the slot but stays alive until the function returns. That lets its
  // parent field be read after the slot is emptied.
  std::unique_ptr<TWindow> dying = std::move(slot.window);
  // A new generation makes every copy of the old handle stale; generation 0 is skipped so a
  // handle never collides with the small sentinel values (HWND_BOTTOM and friends).
  if (++slot.generation == 0 || slot.generation >= (std::uint32_t{1} << 31))
    slot.generation = 1;
  fFreeSlots.push_back(index);
  // Only the parent's child list is cleaned here. Owner links and the focus, capture or active
  // fields that name this handle are not touched. They simply stop resolving through Find.
  if (dying->parent) {
    if (TWindow* p = Find(dying->parent)) {
      auto& c = p->children;
      c.erase(std::remove(c.begin(), c.end(), hwnd), c.end());
    }
  }
}

// The empty static gives callers a valid reference to return when there is no desktop, for example
// in the middle of DestroyAll.
const std::vector<HWND>& TWindowManager::TopLevels() const {
  static const std::vector<HWND> kNone;
  TWindow* d = Find(fDesktop);
  return d ? d->children : kNone;
}

std::shared_ptr<TWindowClass> TWindowManager::FindClass(const char* name) const {
  auto it = fClasses.find(Lower(name));
  return it == fClasses.end() ? nullptr : it->second;
}

// Fails with 0 for an empty name or a name already registered in any letter case. Otherwise the
// atom is 0xC000 plus the table size after insertion: the third class registered gets 0xC003.
ATOM TWindowManager::AddClass(std::shared_ptr<TWindowClass> cls) {
  const std::string key = Lower(cls->name.c_str());
  if (key.empty() || fClasses.count(key))
    return 0;
  fClasses[key] = std::move(cls);
  return static_cast<ATOM>(0xC000 + fClasses.size());
}

// Classes flagged as system classes cannot be removed, so the desktop and control classes survive
// UnregisterClass.
bool TWindowManager::RemoveClass(const char* name) {
  auto it = fClasses.find(Lower(name));
  if (it == fClasses.end() || it->second->system)
    return false;
  fClasses.erase(it);
  return true;
}

void TWindowManager::RegisterSystemClasses() {
  // Every class added through this lambda is flagged as a system class. The same lambda is handed
  // to wm::RegisterControlClasses so the control classes get the flag too.
  auto add = [this](const char* name, WNDPROC proc, UINT style, std::uintptr_t background) {
    auto c = std::make_shared<TWindowClass>();
    c->name = name;
    c->proc = proc;
    c->style = style;
    c->background = background;
    c->system = true;
    AddClass(c);
  };
  add("#32769", DefWindowProc, 0, COLOR_BACKGROUND + 1);
  wm::RegisterControlClasses(add);
}

// --- helpers ---------------------------------------------------------------------------------

namespace wm {

bool OnUiThread() {
  return std::this_thread::get_id() == WindowManager().UiThread();
}

bool IsTopLevel(const TWindow& w) {
  return w.parent && w.parent == WindowManager().Desktop();
}

// Top-level rectangles are already in screen coordinates. Each step up adds the parent's window
// origin plus its client offset until the desktop is reached. Example: a child at left 10 in a
// top-level window at left 100 with client left 4 ends at 114.
TRect ScreenRectOf(const TWindow& w) {
  TRect r = w.rect;
  HWND p = w.parent;
  while (TWindow* pw = WindowManager().Find(p)) {
    if (p == WindowManager().Desktop())
      break;
    r = r.Offset(pw->rect.Left + pw->client.Left, pw->rect.Top + pw->client.Top);
    p = pw->parent;
  }
  return r;
}

TPoint ClientOriginOnScreen(const TWindow& w) {
  const TRect r = ScreenRectOf(w);
  return {r.Left + w.client.Left, r.Top + w.client.Top};
}

// Climbs parent links until the parent is the desktop. The desktop itself, a null handle and a
// stale handle all give null.
TWindow* TopLevelOf(HWND hwnd) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  while (w && w->parent && w->parent != m.Desktop())
    w = m.Find(w->parent);
  if (!w || w->handle == m.Desktop())
    return nullptr;
  return w;
}

// A stale handle or a window without a procedure answers 0 instead of calling anything.
LRESULT Send(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !w->proc)
    return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

// A window counts as shown only if it and every ancestor up to the desktop carry WS_VISIBLE. A
// chain that breaks before reaching the desktop counts as hidden.
bool IsShown(const TWindow& w) {
  auto& m = WindowManager();
  const TWindow* c = &w;
  while (c) {
    if (!(c->style & WS_VISIBLE))
      return false;
    if (c->handle == m.Desktop())
      return true;
    c = m.Find(c->parent);
  }
  return false;
}

}  // namespace wm

// --- classes ---------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS& wc) {
  // A class needs a non-empty name and a procedure. The result is 0 when either is missing or when
  // AddClass finds the name taken.
  if (!wc.lpszClassName || !*wc.lpszClassName || !wc.lpfnWndProc)
    return 0;
  auto c = std::make_shared<TWindowClass>();
  c->name = wc.lpszClassName;
  c->style = wc.style;
  c->proc = wc.lpfnWndProc;
  c->instance = wc.hInstance;
  c->icon = wc.hIcon;
  c->background = wc.hbrBackground;
  return WindowManager().AddClass(std::move(c));
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
  return WindowManager().RemoveClass(className) ? 1 : 0;
}

BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* out) {
  auto c = WindowManager().FindClass(className);
  if (!c || !out)
    return 0;
  *out = WNDCLASS{};
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  out->hInstance = c->instance;
  out->hIcon = c->icon;
  out->hbrBackground = c->background;
  // The returned name points into the stored class object rather than into a copy.
  out->lpszClassName = c->name.c_str();
  return 1;
}

std::string GetClassNameOf(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  return w ? w->cls->name : std::string();
}

int GetClassName(HWND hwnd, char* buffer, int maxCount) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !buffer || maxCount <= 0)
    return 0;
  // Truncates to leave room for the terminator and returns the count copied. For example, "Button"
  // with maxCount 4 copies "But" and returns 3.
  const int n = std::min<int>(static_cast<int>(w->cls->name.size()), maxCount - 1);
  std::memcpy(buffer, w->cls->name.data(), static_cast<std::size_t>(n));
  buffer[n] = 0;
  return n;
}

LONG_PTR GetClassLong(HWND hwnd, int index) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  switch (index) {
    case GCL_STYLE:
      return static_cast<LONG_PTR>(w->cls->style);
    case GCL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->cls->proc);
    default:
      return 0;
  }
}

// The class object is shared by every window of the class, so a style change shows in all of them
// at once. A procedure change only reaches windows created afterwards, since each window copies
// the class procedure when it is created.
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  switch (index) {
    case GCL_STYLE: {
      const LONG_PTR old = w->cls->style;
      w->cls->style = static_cast<UINT>(value);
      return old;
    }
    case GCL_WNDPROC: {
      if (!value)
        return 0;
      const LONG_PTR old = reinterpret_cast<LONG_PTR>(w->cls->proc);
      w->cls->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    }
    default:
      return 0;
  }
}

// --- creation and destruction ------------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menuOrId,
                    HINSTANCE instance, void* param) {
  // The window is linked into the tree before any message is sent. Every send or hook call may
  // destroy it, so after each one the handle is looked up again and a vanished window makes the
  // call return null.
  auto& m = WindowManager();
  auto cls = m.FindClass(className);
  if (!cls)
    return nullptr;
  HWND realParent = m.Desktop();
  HWND owner = nullptr;
  // A child needs a live parent other than the desktop. A non-child window always hangs under the
  // desktop, and any parent given is turned into an owner at that parent's top level.
  if (style & WS_CHILD) {
    if (!m.Find(parent) || parent == m.Desktop())
      return nullptr;
    realParent = parent;
  } else if (parent) {
    // A top-level window's "parent" is its owner, which is always a top-level window.
    TWindow* top = wm::TopLevelOf(parent);
    if (!top)
      return nullptr;
    owner = top->handle;
  }
  // CW_USEDEFAULT in x also resets y, and in width also resets height, so the window lands at 0,0
  // with an empty size.
  if (x == CW_USEDEFAULT)
    x = y = 0;
  if (width == CW_USEDEFAULT)
    width = height = 0;
  width = std::max(width, 0);
  height = std::max(height, 0);

  auto w = std::make_unique<TWindow>();
  w->cls = cls;
  w->proc = cls->proc;
  // WS_VISIBLE is held back so the ShowWindow at the end does the showing with its usual messages.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  w->parent = realParent;
  w->owner = owner;
  // The menu-or-id argument is a control id for children. For other windows it is kept as a menu
  // only if IsMenu accepts it.
  w->id = (style & WS_CHILD) ? reinterpret_cast<LONG_PTR>(menuOrId) : 0;
  if (!(style & WS_CHILD) && IsMenu(menuOrId))
    w->menu = menuOrId;
  w->rect = Bounds(x, y, width, height);
  w->client = {0, 0, width, height};
  const HWND hwnd = m.Allocate(std::move(w));
  {
    TWindow* p = m.Find(realParent);
    // Children are stacked in creation order (the first one on top: tab order), top-level
    // windows come up on top of their band.
    if (style & WS_CHILD) {
      p->children.push_back(hwnd);
    } else {
      wm::InsertTopLevel(hwnd, (exStyle & WS_EX_TOPMOST) ? HWND_TOPMOST : HWND_TOP);
    }
  }

  // hwndParent carries the caller's parent argument as passed, not the desktop or the owner worked
  // out above.
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menuOrId;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;

  // Undoes the allocation if the window still exists: it is unlinked through WindowDestroyed and
  // its slot released, without WM_DESTROY.
  auto abandon = [&]() -> HWND {
    if (m.Find(hwnd)) {
      wm::WindowDestroyed(hwnd);
      m.Release(hwnd);
    }
    return nullptr;
  };

  // A nonzero hook result vetoes the creation before the window has received any message.
  CBT_CREATEWND cbt{&cs, HWND_TOP};
  if (m.CallHook(HCBT_CREATEWND, reinterpret_cast<WPARAM>(hwnd), reinterpret_cast<LPARAM>(&cbt)))
    return abandon();
  if (!m.Find(hwnd))
    return nullptr;
  // A zero answer to WM_NCCREATE cancels creation. The window is destroyed normally, and abandon
  // only releases whatever is left over.
  if (!wm::Send(hwnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (m.Find(hwnd))
      DestroyWindow(hwnd);
    return abandon();
  }
  if (!m.Find(hwnd))
    return nullptr;
  {
    // The window rectangle in parent coordinates goes in, and the client rectangle comes back,
    // stored relative to the window origin. For example, window (100,50)-(300,250) and answer
    // (104,70)-(296,246) give client (4,20)-(196,196) before clamping.
    TRect calc = m.Find(hwnd)->rect;
    wm::Send(hwnd, WM_NCCALCSIZE, 0, reinterpret_cast<LPARAM>(&calc));
    TWindow* w2 = m.Find(hwnd);
    if (!w2)
      return nullptr;
    w2->client = wm::ClampClient(calc.Offset(-w2->rect.Left, -w2->rect.Top), w2->rect);
  }
  // Only -1 from WM_CREATE fails the creation; any other value is success.
  if (wm::Send(hwnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (m.Find(hwnd))
      DestroyWindow(hwnd);
    return abandon();
  }
  TWindow* w3 = m.Find(hwnd);
  if (!w3)
    return nullptr;
  // The window is marked created before WM_SIZE and WM_MOVE, so those handlers see a finished
  // window.
  w3->created = true;
  wm::Send(hwnd, WM_SIZE, SIZE_RESTORED, MAKELPARAM(w3->client.Width(), w3->client.Height()));
  if ((w3 = m.Find(hwnd)) == nullptr)
    return nullptr;
  wm::Send(hwnd, WM_MOVE, 0,
           MAKELPARAM(w3->rect.Left + w3->client.Left, w3->rect.Top + w3->client.Top));
  if ((w3 = m.Find(hwnd)) == nullptr)
    return nullptr;
  // The walk notifies the parent, then continues upward only while the notified window is itself a
  // child without WS_EX_NOPARENTNOTIFY. It never reaches the desktop.
  if ((w3->style & WS_CHILD) && !(w3->exStyle & WS_EX_NOPARENTNOTIFY)) {
    // Every ancestor hears of the new child, nearest first.
    HWND p = w3->parent;
    while (TWindow* pw = m.Find(p)) {
      if (p == m.Desktop())
        break;
      wm::Send(p, WM_PARENTNOTIFY, MAKELONG(WM_CREATE, static_cast<WORD>(w3->id)),
               reinterpret_cast<LPARAM>(hwnd));
      if (!m.Find(hwnd))
        return nullptr;
      pw = m.Find(p);
      if (!pw || !(pw->style & WS_CHILD) || (pw->exStyle & WS_EX_NOPARENTNOTIFY))
        break;
      p = pw->parent;
    }
  }
  // WS_MAXIMIZE takes precedence over WS_MINIMIZE when both are given.
  if (style & WS_VISIBLE) {
    if (style & WS_MAXIMIZE)
      ShowWindow(hwnd, SW_SHOWMAXIMIZED);
    else if (style & WS_MINIMIZE)
      ShowWindow(hwnd, SW_SHOWMINIMIZED);
    else
      ShowWindow(hwnd, SW_SHOW);
  }
  return m.Find(hwnd) ? hwnd : nullptr;
}

namespace {

// Sends WM_DESTROY top-down: the window first, then each child. The child list is copied because
// handlers may change it.
void SendDestroy(HWND hwnd) {
  auto& m = WindowManager();
  wm::Send(hwnd, WM_DESTROY, 0, 0);
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  const std::vector<HWND> children = w->children;
  for (HWND c : children) {
    TWindow* cw = m.Find(c);
    if (!cw || cw->destroying)
      continue;
    // The flag is set before the hook runs, so a DestroyWindow call made from the hook or a
    // handler returns at once. The hook's answer is ignored here.
    cw->destroying = true;
    // Hooks hear of every window that goes, children included; they cannot keep a child.
    m.CallHook(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(c), 0);
    if (m.Find(c))
      SendDestroy(c);
  }
}

// Bottom-up: every child is unlinked, sent WM_NCDESTROY and released before its parent is.
void SendNcDestroyAndRelease(HWND hwnd) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return;
  const std::vector<HWND> children = w->children;
  for (HWND c : children) {
    TWindow* cw = m.Find(c);
    if (!cw)
      continue;
    cw->destroying = true;
    SendNcDestroyAndRelease(c);
  }
  wm::WindowDestroyed(hwnd);
  wm::Send(hwnd, WM_NCDESTROY, 0, 0);
  m.Release(hwnd);
}

}  // namespace

// Returns 0 only for a stale handle, the desktop, or a hook veto. A repeated call on a window
// already being destroyed returns 1 without doing anything.
BOOL DestroyWindow(HWND hwnd) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w || hwnd == m.Desktop())
    return 0;
  if (w->destroying)
    return 1;  // already on its way out (called again from its own handlers)
  if (m.CallHook(HCBT_DESTROYWND, reinterpret_cast<WPARAM>(hwnd), 0))
    return 0;
  if ((w = m.Find(hwnd)) == nullptr || w->destroying)
    return 1;
  w->destroying = true;
  const bool topLevel = wm::IsTopLevel(*w);

  if (topLevel) {
    // Owned windows go first.
    std::vector<HWND> owned;
    // Owned windows are collected into a copy first, because each DestroyWindow changes the
    // top-level list.
    for (HWND t : m.TopLevels()) {
      TWindow* tw = m.Find(t);
      if (tw && tw->owner == hwnd)
        owned.push_back(t);
    }
    for (HWND o : owned)
      DestroyWindow(o);
  }
  if ((w = m.Find(hwnd)) == nullptr)
    return 1;
  // Hiding before destruction lets activation move to another window while this one still exists.
  if (w->style & WS_VISIBLE) {
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (topLevel && m.active == hwnd)
      wm::ActivateSomethingElse(hwnd);
  }
  if ((w = m.Find(hwnd)) == nullptr)
    return 1;
  // Only the direct parent hears of the destruction, and only when the child has no
  // WS_EX_NOPARENTNOTIFY.
  if ((w->style & WS_CHILD) && !(w->exStyle & WS_EX_NOPARENTNOTIFY)) {
    wm::Send(w->parent, WM_PARENTNOTIFY, MAKELONG(WM_DESTROY, static_cast<WORD>(w->id)),
             reinterpret_cast<LPARAM>(hwnd));
  }
  if (!m.Find(hwnd))
    return 1;
  SendDestroy(hwnd);
  SendNcDestroyAndRelease(hwnd);
  return 1;
}

BOOL IsWindow(HWND hwnd) {
  return WindowManager().Find(hwnd) ? 1 : 0;
}

// --- procedures and window data ----------------------------------------------------------------

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc)
    return 0;
  return proc(hwnd, msg, wParam, lParam);
}

LONG_PTR GetWindowLong(HWND hwnd, int index) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWL_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWL_HWNDPARENT:
      // For top-level windows this index reads the owner; for children it reads the parent.
      return reinterpret_cast<LONG_PTR>(wm::IsTopLevel(*w) ? w->owner : w->parent);
    case GWL_ID:
      return w->id;
    case GWL_STYLE:
      return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(w->exStyle);
    case GWL_USERDATA:
      return w->userData;
    default:
      return 0;
  }
}

LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  switch (index) {
    case GWL_WNDPROC: {
      if (!value)
        return 0;  // a window always has a procedure
      const LONG_PTR old = reinterpret_cast<LONG_PTR>(w->proc);
      w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    }
    case GWL_ID: {
      const LONG_PTR old = w->id;
      w->id = value;
      return old;
    }
    case GWL_USERDATA: {
      const LONG_PTR old = w->userData;
      w->userData = value;
      return old;
    }
    // Only top-level windows accept an owner. The value is raised to its top-level window, and a
    // window named as its own owner ends up with none.
    case GWL_HWNDPARENT: {
      if (!wm::IsTopLevel(*w))
        return 0;
      const LONG_PTR old = reinterpret_cast<LONG_PTR>(w->owner);
      TWindow* top = wm::TopLevelOf(reinterpret_cast<HWND>(value));
      w->owner = (top && top->handle != hwnd) ? top->handle : nullptr;
      return old;
    }
    // The WM_STYLECHANGING handler may rewrite change.newStyle, and the rewritten value is what
    // gets stored.
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      const bool isStyle = index == GWL_STYLE;
      const DWORD old = isStyle ? w->style : w->exStyle;
      struct {
        DWORD oldStyle, newStyle;
      } change{old, static_cast<DWORD>(value)};
      wm::Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&change));
      if ((w = m.Find(hwnd)) == nullptr)
        return 0;
      DWORD next = change.newStyle;
      if (isStyle) {
        // Visibility and the enabled state keep their own calls; only the bit follows here.
        w->style = next;
      } else {
        // WS_EX_TOPMOST cannot be flipped here: the old bit is put back whatever the handler or
        // caller asked.
        if ((next & WS_EX_TOPMOST) != (old & WS_EX_TOPMOST))
          next = (next & ~WS_EX_TOPMOST) | (old & WS_EX_TOPMOST);
        w->exStyle = next;
        if ((next ^ old) & WS_EX_LAYERED)
          wm::LayeredChanged(hwnd);
      }
      // oldStyle is restored so WM_STYLECHANGED reports the true previous value even if the first
      // handler altered the struct.
      change.oldStyle = old;
      wm::Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index),
               reinterpret_cast<LPARAM>(&change));
      return static_cast<LONG_PTR>(old);
    }
    default:
      return 0;
  }
}

// Setting an existing name replaces its value. Since a stored null reads back the same as a
// missing name, GetProp cannot tell the two apart.
BOOL SetProp(HWND hwnd, const char* name, void* data) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !name)
    return 0;
  w->props[name] = data;
  return 1;
}

void* GetProp(HWND hwnd, const char* name) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !name)
    return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hwnd, const char* name) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w || !name)
    return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end())
    return nullptr;
  void* data = it->second;
  w->props.erase(it);
  return data;
}

// --- tree ------------------------------------------------------------------------------------

HWND GetDesktopWindow() {
  return WindowManager().Desktop();
}

// Children report their parent and WS_POPUP windows their owner. A window with neither style
// returns null even if it has an owner.
HWND GetParent(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return nullptr;
  if (w->style & WS_CHILD)
    return w->parent;
  if (w->style & WS_POPUP)
    return w->owner;
  return nullptr;
}

HWND GetAncestorRoot(HWND hwnd) {
  TWindow* w = wm::TopLevelOf(hwnd);
  return w ? w->handle : nullptr;
}

// A null new parent means the desktop. A window cannot become a parent of itself or of one of its
// own ancestors.
HWND SetParent(HWND child, HWND newParent) {
  auto& m = WindowManager();
  TWindow* w = m.Find(child);
  if (!w || child == m.Desktop())
    return nullptr;
  if (!newParent)
    newParent = m.Desktop();
  if (!m.Find(newParent) || newParent == child || IsChild(child, newParent))
    return nullptr;
  const HWND old = w->parent;
  const bool wasVisible = w->style & WS_VISIBLE;
  // The window is hidden while relinked and shown again with SW_SHOWNA, so the move itself does
  // not activate it.
  if (wasVisible)
    ShowWindow(child, SW_HIDE);
  if ((w = m.Find(child)) == nullptr)
    return nullptr;
  if (TWindow* op = m.Find(old)) {
    auto& c = op->children;
    c.erase(std::remove(c.begin(), c.end(), child), c.end());
  }
  w->parent = newParent;
  if (newParent == m.Desktop()) {
    wm::InsertTopLevel(child, HWND_TOP);
  } else {
    // A reparented child goes to the front of its new parent's list, which is the top of the
    // sibling stacking order.
    m.Find(newParent)->children.insert(m.Find(newParent)->children.begin(), child);
  }
  wm::TopLevelSetChanged(child);
  if (wasVisible)
    ShowWindow(child, SW_SHOWNA);
  return old == m.Desktop() ? m.Desktop() : old;
}

// The climb passes only through WS_CHILD windows, so owned popups never count as children of their
// owner.
BOOL IsChild(HWND parent, HWND hwnd) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!m.Find(parent) || !w)
    return 0;
  while (w && (w->style & WS_CHILD)) {
    if (w->parent == parent)
      return 1;
    w = m.Find(w->parent);
  }
  return 0;
}

// GW_CHILD gives the first (topmost) child. Sibling commands search the parent's child list; for
// top-level windows that is the desktop's list.
HWND GetWindow(HWND hwnd, UINT cmd) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return nullptr;
  if (cmd == GW_CHILD)
    return w->children.empty() ? nullptr : w->children.front();
  if (cmd == GW_OWNER)
    return wm::IsTopLevel(*w) ? w->owner : nullptr;
  TWindow* p = m.Find(w->parent);
  if (!p)
    return nullptr;
  const auto& s = p->children;
  auto it = std::find(s.begin(), s.end(), hwnd);
  if (it == s.end())
    return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return s.front();
    case GW_HWNDLAST:
      return s.back();
    case GW_HWNDNEXT:
      return (it + 1 == s.end()) ? nullptr : *(it + 1);
    case GW_HWNDPREV:
      return it == s.begin() ? nullptr : *(it - 1);
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd)
    hwnd = WindowManager().Desktop();
  return GetWindow(hwnd, GW_CHILD);
}

BOOL IsWindowVisible(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  return w && wm::IsShown(*w) ? 1 : 0;
}

BOOL IsWindowEnabled(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  return w && !(w->style & WS_DISABLED) ? 1 : 0;
}

// Returns whether the window was disabled before the call. WM_ENABLE is sent only when the state
// actually changes.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  auto& m = WindowManager();
  TWindow* w = m.Find(hwnd);
  if (!w)
    return 0;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? 1 : 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    wm::Send(hwnd, WM_ENABLE, 1, 0);
  } else if (!enable && !wasDisabled) {
    w->style |= WS_DISABLED;
    // A disabled window keeps neither focus nor capture.
    if (m.focus == hwnd || IsChild(hwnd, m.focus))
      SetFocus(nullptr);
    if (m.capture == hwnd)
      ReleaseCapture();
    if (m.Find(hwnd))
      wm::Send(hwnd, WM_ENABLE, 0, 0);
  }
  return wasDisabled;
}

BOOL IsIconic(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  return w && (w->style & WS_MINIMIZE) ? 1 : 0;
}

BOOL IsZoomed(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  return w && (w->style & WS_MAXIMIZE) ? 1 : 0;
}

// Non-child windows report id 0 even though their id field holds something.
int GetDlgCtrlID(HWND hwnd) {
  TWindow* w = WindowManager().Find(hwnd);
  return w && (w->style & WS_CHILD) ? static_cast<int>(w->id) : 0;
}

// Only direct children are searched. The first match in stacking order wins when ids repeat.
HWND GetDlgItem(HWND parent, int id) {
  TWindow* p = WindowManager().Find(parent);
  if (!p)
    return nullptr;
  for (HWND c : p->children) {
    TWindow* cw = WindowManager().Find(c);
    if (cw && cw->id == id)
      return c;
  }
  return nullptr;
}

// --- text ------------------------------------------------------------------------------------

BOOL SetWindowText(HWND hwnd, const char* text) {
  if (!IsWindow(hwnd))
    return 0;
  // A null text is sent as an empty string. The result is whatever the window's WM_SETTEXT handler
  // answers.
  return wm::Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? 1 : 0;
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
  if (!IsWindow(hwnd) || !buffer || maxCount <= 0)
    return 0;
  // The buffer is emptied first, so a handler that writes nothing still leaves a terminated empty
  // string.
  buffer[0] = 0;
  return static_cast<int>(
      wm::Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) {
  if (!IsWindow(hwnd))
    return 0;
  return static_cast<int>(wm::Send(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

std::string GetWindowTextOf(HWND hwnd) {
  const int n = GetWindowTextLength(hwnd);
  if (n <= 0)
    return {};
  // One extra byte is allocated for the terminator. The clamp keeps a handler that reports more
  // than n, or a negative count, from resizing past the text. For example, length 5 gives a 6-byte
  // buffer and got 5 keeps five characters.
  std::string s(static_cast<std::size_t>(n) + 1, '\0');
  const int got = GetWindowText(hwnd, s.data(), n + 1);
  s.resize(static_cast<std::size_t>(std::clamp(got, 0, n)));
  return s;
}
