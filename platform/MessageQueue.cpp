// The message queue: sent and posted messages, converted input, WM_PAINT, timers, hooks and the
// procedures bound to objects.
#include <algorithm>
#include <array>
#include <stdexcept>
#include <utility>

#include "platform/WindowManager.h"
#include "platform/WindowPaint.h"

namespace {

using TClock = TPresenter::TClock;

bool InRange(UINT msg, UINT lo, UINT hi) {
  if (lo == 0 && hi == 0)
    return true;
  return msg >= lo && msg <= hi;
}

// Whether a message for `target` passes the window filter: the window itself or a descendant.
bool WindowMatches(HWND target, HWND filter) {
  if (!filter)
    return true;
  return target == filter || IsChild(filter, target);
}

DWORD NowMs() {
  using namespace std::chrono;
  return static_cast<DWORD>(duration_cast<milliseconds>(TClock::now().time_since_epoch()).count());
}

}  // namespace

// --- queue -----------------------------------------------------------------------------------

void TWindowManager::Post(const MSG& msg) {
  {
    std::lock_guard lock(fQueueLock);
    fPosted.push_back(msg);
  }
  Wake();
}

void TWindowManager::QueueInput(TInputEvent event) {
  {
    std::lock_guard lock(fQueueLock);
    fRawInput.push_back(std::move(event));
  }
  Wake();
}

void TWindowManager::Wake() {
  if (fPresenter)
    fPresenter->Wake();
}

bool TWindowManager::FetchPosted(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  std::lock_guard lock(fQueueLock);
  for (auto it = fPosted.begin(); it != fPosted.end();) {
    if (it->hwnd && !Find(it->hwnd)) {
      it = fPosted.erase(it);  // the window died after the post
      continue;
    }
    if ((!filter || (it->hwnd && WindowMatches(it->hwnd, filter))) &&
        InRange(it->message, lo, hi)) {
      *msg = *it;
      if (remove)
        fPosted.erase(it);
      return true;
    }
    ++it;
  }
  if (fQuitPosted && !filter && InRange(WM_QUIT, lo, hi)) {
    *msg = MSG{};
    msg->message = WM_QUIT;
    msg->wParam = static_cast<WPARAM>(fQuitCode);
    if (remove)
      fQuitPosted = false;
    return true;
  }
  return false;
}

bool TWindowManager::FetchInput(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  while (true) {
    for (auto it = fInputMessages.begin(); it != fInputMessages.end();) {
      if (it->hwnd && !Find(it->hwnd)) {
        it = fInputMessages.erase(it);
        continue;
      }
      if (WindowMatches(it->hwnd, filter) && InRange(it->message, lo, hi)) {
        *msg = *it;
        if (remove)
          fInputMessages.erase(it);
        return true;
      }
      ++it;
    }
    // Convert one more raw event. Conversion may send messages (hit tests, activation), which
    // can re-enter this function; the raw event is taken off the queue first.
    TInputEvent event;
    std::size_t postedBefore = 0;
    {
      std::lock_guard lock(fQueueLock);
      if (fRawInput.empty())
        return false;
      event = std::move(fRawInput.front());
      fRawInput.pop_front();
      postedBefore = fPosted.size();
    }
    MSG converted;
    if (wm::ConvertInput(event, &converted)) {
      fInputMessages.push_back(converted);
      continue;
    }
    // What a conversion posted (the characters of committed text, a script step's messages)
    // comes before the input that follows it.
    bool posted = false;
    {
      std::lock_guard lock(fQueueLock);
      posted = fPosted.size() > postedBefore;
    }
    if (posted && FetchPosted(msg, filter, lo, hi, remove))
      return true;
  }
}

bool TWindowManager::FetchPaint(MSG* msg, HWND filter, UINT lo, UINT hi) {
  if (!InRange(WM_PAINT, lo, hi))
    return false;
  HWND h = wm::FindWindowToPaint(filter);
  if (!h)
    return false;
  *msg = MSG{};
  msg->hwnd = h;
  msg->message = WM_PAINT;
  return true;
}

std::optional<TClock::time_point> TWindowManager::NextTimerDue() const {
  std::optional<TClock::time_point> next;
  for (const TWindowTimer& t : fTimers) {
    if (!next || t.due < *next)
      next = t.due;
  }
  return next;
}

bool TWindowManager::FetchTimer(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove) {
  if (!InRange(WM_TIMER, lo, hi))
    return false;
  const auto now = TClock::now();
  TWindowTimer* best = nullptr;
  for (TWindowTimer& t : fTimers) {
    if (t.due > now)
      continue;
    if (t.hwnd && !Find(t.hwnd))
      continue;
    if (filter && !WindowMatches(t.hwnd, filter))
      continue;
    if (!best || t.due < best->due)
      best = &t;
  }
  if (!best)
    return false;
  *msg = MSG{};
  msg->hwnd = best->hwnd;
  msg->message = WM_TIMER;
  msg->wParam = best->id;
  msg->lParam = reinterpret_cast<LPARAM>(best->proc);
  // Timers do not pile up: the next one is due one interval after this delivery.
  if (remove)
    best->due = now + std::chrono::milliseconds(best->interval);
  return true;
}

bool TWindowManager::Fetch(MSG* msg, HWND filter, UINT lo, UINT hi, bool remove, bool wait) {
  bool polled = false;
  while (true) {
    bool got = FetchPosted(msg, filter, lo, hi, remove) || FetchInput(msg, filter, lo, hi, remove);
    // Paint and timers come only after what the presenter has pending has been taken in: a
    // loop whose timer handlers outlast their interval finds a timer due on every fetch, and
    // would otherwise never run the presenter again (its windows would neither show what is
    // painted nor take input).
    if (!got && !polled && fPresenter) {
      polled = true;
      fPresenter->Poll();
      got = FetchPosted(msg, filter, lo, hi, remove) || FetchInput(msg, filter, lo, hi, remove);
    }
    got = got || FetchPaint(msg, filter, lo, hi) || FetchTimer(msg, filter, lo, hi, remove);
    if (got) {
      messageTime = NowMs();
      msg->time = messageTime;
      msg->pt = cursor;
      return true;
    }
    // A peek that found nothing has let the presenter turn its pending events into input and
    // paint once, above.
    if (!wait)
      return false;
    std::optional<TClock::time_point> deadline = NextTimerDue();
    {
      std::lock_guard lock(fQueueLock);
      if (!fPosted.empty() || !fRawInput.empty() || fQuitPosted)
        continue;
    }
    fPresenter->Wait(deadline);
  }
}

// --- timers ----------------------------------------------------------------------------------

std::uintptr_t TWindowManager::AddTimer(HWND hwnd, std::uintptr_t id, UINT interval,
                                        TIMERPROC proc) {
  if (hwnd && !Find(hwnd))
    return 0;
  interval = std::max<UINT>(interval, 1);
  if (!hwnd)
    id = fNextTimerId++;
  const auto due = TClock::now() + std::chrono::milliseconds(interval);
  for (TWindowTimer& t : fTimers) {
    if (t.hwnd == hwnd && t.id == id) {
      t.interval = interval;
      t.proc = proc;
      t.due = due;
      return hwnd ? (id ? id : 1) : id;
    }
  }
  fTimers.push_back({hwnd, id, interval, proc, due});
  Wake();
  return hwnd ? (id ? id : 1) : id;
}

bool TWindowManager::RemoveTimer(HWND hwnd, std::uintptr_t id) {
  auto it = std::find_if(fTimers.begin(), fTimers.end(),
                         [&](const TWindowTimer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == fTimers.end())
    return false;
  fTimers.erase(it);
  return true;
}

void TWindowManager::RemoveTimersOf(HWND hwnd) {
  fTimers.erase(std::remove_if(fTimers.begin(), fTimers.end(),
                               [&](const TWindowTimer& t) { return t.hwnd == hwnd; }),
                fTimers.end());
}

std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs, TIMERPROC proc) {
  return WindowManager().AddTimer(hwnd, id, elapseMs, proc);
}

BOOL KillTimer(HWND hwnd, std::uintptr_t id) {
  return WindowManager().RemoveTimer(hwnd, id) ? 1 : 0;
}

// --- hooks -----------------------------------------------------------------------------------

HHOOK TWindowManager::AddHook(HOOKPROC proc) {
  const HHOOK h = reinterpret_cast<HHOOK>(fNextHookId++);
  fHooks.insert(fHooks.begin(), THook{h, proc});
  return h;
}

bool TWindowManager::RemoveHook(HHOOK hook) {
  auto it =
      std::find_if(fHooks.begin(), fHooks.end(), [&](const THook& h) { return h.handle == hook; });
  if (it == fHooks.end())
    return false;
  fHooks.erase(it);
  return true;
}

LRESULT TWindowManager::CallHook(int code, WPARAM wParam, LPARAM lParam) {
  if (fHooks.empty())
    return 0;
  // Copy what is needed before the call: a hook may unhook itself or others.
  const THook first = fHooks.front();
  return first.proc(code, wParam, lParam);
}

LRESULT TWindowManager::CallNextHook(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  auto it =
      std::find_if(fHooks.begin(), fHooks.end(), [&](const THook& h) { return h.handle == hook; });
  if (it == fHooks.end() || it + 1 == fHooks.end())
    return 0;
  const THook next = *(it + 1);
  return next.proc(code, wParam, lParam);
}

HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE, DWORD) {
  if (idHook != WH_CBT || !proc)
    return nullptr;
  return WindowManager().AddHook(proc);
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  return WindowManager().RemoveHook(hook) ? 1 : 0;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  return WindowManager().CallNextHook(hook, code, wParam, lParam);
}

// --- messages --------------------------------------------------------------------------------

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWindow* w = WindowManager().Find(hwnd);
  if (!w)
    return 0;
  return w->proc(hwnd, msg, wParam, lParam);
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto& m = WindowManager();
  // Validation of the handle happens again when the message is fetched; here it is only a
  // quick refusal on the owning thread, since the table is not guarded for other threads.
  MSG posted;
  posted.hwnd = hwnd;
  posted.message = msg;
  posted.wParam = wParam;
  posted.lParam = lParam;
  if (wm::OnUiThread() && hwnd && !m.Find(hwnd))
    return 0;
  m.Post(posted);
  return 1;
}

void PostQuitMessage(int exitCode) {
  wm::PostQuit(exitCode);
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  auto& m = WindowManager();
  if (!msg)
    return -1;
  if (hwnd && !m.Find(hwnd))
    return -1;
  m.Fetch(msg, hwnd, filterMin, filterMax, true, true);
  return msg->message == WM_QUIT ? 0 : 1;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  auto& m = WindowManager();
  if (!msg)
    return 0;
  if (hwnd && !m.Find(hwnd))
    return 0;
  return m.Fetch(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0, false) ? 1 : 0;
}

BOOL WaitMessage() {
  MSG msg;
  WindowManager().Fetch(&msg, nullptr, 0, 0, false, true);
  return 1;
}

BOOL TranslateMessage(const MSG* msg) {
  if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
    return 0;
  // The byte a key types travels in bits 16..23 of lParam (where the scan code sits).
  const char ch = static_cast<char>((msg->lParam >> 16) & 0xFF);
  if (!ch)
    return 0;
  wm::PostFront(msg->hwnd, msg->message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR,
                static_cast<WPARAM>(static_cast<unsigned char>(ch)), msg->lParam);
  return 1;
}

LRESULT DispatchMessage(const MSG* msg) {
  auto& m = WindowManager();
  if (!msg)
    return 0;
  if (msg->message == WM_TIMER && msg->lParam) {
    if (msg->hwnd && !m.Find(msg->hwnd))
      return 0;
    reinterpret_cast<TIMERPROC>(msg->lParam)(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  TWindow* w = m.Find(msg->hwnd);
  if (!w)
    return 0;
  const LRESULT r = w->proc(msg->hwnd, msg->message, msg->wParam, msg->lParam);
  // A WM_PAINT handler that does not validate would be asked forever; the area counts as
  // painted once the handler returned.
  if (msg->message == WM_PAINT)
    wm::ValidateAfterPaint(msg->hwnd);
  return r;
}

DWORD GetTickCount() {
  return NowMs();
}

DWORD GetMessageTime() {
  return WindowManager().messageTime;
}

namespace wm {

void PostQuit(int exitCode) {
  // Friend-free access through Post of a marker would reorder it; the flag matches the
  // classic behaviour: WM_QUIT comes once the posted messages are drained.
  WindowManager().SetQuit(exitCode);
}

void PostFront(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG msg;
  msg.hwnd = hwnd;
  msg.message = message;
  msg.wParam = wParam;
  msg.lParam = lParam;
  WindowManager().PostFront(msg);
}

}  // namespace wm

void TWindowManager::SetQuit(int exitCode) {
  {
    std::lock_guard lock(fQueueLock);
    fQuitPosted = true;
    fQuitCode = exitCode;
  }
  Wake();
}

void TWindowManager::PostFront(const MSG& msg) {
  std::lock_guard lock(fQueueLock);
  fPosted.push_front(msg);
}

bool TWindowManager::HasPendingInput() {
  std::lock_guard lock(fQueueLock);
  return !fRawInput.empty() || !fInputMessages.empty();
}

// --- procedures bound to objects ---------------------------------------------------------------

namespace {

std::array<TObjectWndProc, kObjectInstanceCapacity>& InstanceSlots() {
  static std::array<TObjectWndProc, kObjectInstanceCapacity> slots;
  return slots;
}

template <int I>
LRESULT Trampoline(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  // Copy: the object may free its own instance while it runs.
  TObjectWndProc method = InstanceSlots()[I];
  return method ? method(hwnd, msg, wParam, lParam) : DefWindowProc(hwnd, msg, wParam, lParam);
}

template <int... I>
constexpr std::array<WNDPROC, sizeof...(I)> MakeTrampolines(std::integer_sequence<int, I...>) {
  return {&Trampoline<I>...};
}

const std::array<WNDPROC, kObjectInstanceCapacity>& Trampolines() {
  static const auto table =
      MakeTrampolines(std::make_integer_sequence<int, kObjectInstanceCapacity>{});
  return table;
}

}  // namespace

WNDPROC MakeObjectInstance(TObjectWndProc method) {
  if (!method)
    return nullptr;
  auto& slots = InstanceSlots();
  for (int i = 0; i < kObjectInstanceCapacity; ++i) {
    if (!slots[static_cast<std::size_t>(i)]) {
      slots[static_cast<std::size_t>(i)] = std::move(method);
      return Trampolines()[static_cast<std::size_t>(i)];
    }
  }
  throw std::length_error("no free object window procedure");
}

void FreeObjectInstance(WNDPROC proc) {
  const auto& table = Trampolines();
  for (std::size_t i = 0; i < table.size(); ++i) {
    if (table[i] == proc) {
      InstanceSlots()[i] = nullptr;
      return;
    }
  }
}
