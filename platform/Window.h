// The window layer's public calls: windows, classes, messages, the queue, timers, focus,
// activation, capture, hooks and system metrics. Every call takes handles from outside and
// checks them against the window table: a stale or foreign handle is refused (the call fails
// with 0 / nullptr / false), never dereferenced. All calls belong to the user-interface thread,
// except PostMessage, which any thread may call.
#pragma once

#include <functional>
#include <string>

#include "platform/WindowDefs.h"

// Classes. Names compare without regard to case. The system registers "#32769" (desktop),
// "#32770" (dialog), "#32768" (popup menu), "static", "button", "edit" and "scrollbar".
ATOM RegisterClass(const WNDCLASS& wc);
BOOL UnregisterClass(const char* className, HINSTANCE instance = nullptr);
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* out);
int GetClassName(HWND hwnd, char* buffer, int maxCount);
std::string GetClassNameOf(HWND hwnd);
LONG_PTR GetClassLong(HWND hwnd, int index);
LONG_PTR SetClassLong(HWND hwnd, int index, LONG_PTR value);

constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    int x, int y, int width, int height, HWND parent, HMENU menuOrId,
                    HINSTANCE instance, void* param);
inline HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y,
                         int width, int height, HWND parent, HMENU menuOrId, HINSTANCE instance,
                         void* param) {
  return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menuOrId,
                        instance, param);
}
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// Procedures and subclassing. SetWindowLong(GWL_WNDPROC) returns the previous procedure;
// restoring it unhooks. A replaced procedure forwards with CallWindowProc.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LONG_PTR GetWindowLong(HWND hwnd, int index);
LONG_PTR SetWindowLong(HWND hwnd, int index, LONG_PTR value);
inline LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  return GetWindowLong(hwnd, index);
}
inline LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  return SetWindowLong(hwnd, index, value);
}

// A procedure bound to an object: returns a distinct WNDPROC that calls the function. The pool
// of such procedures is finite (kObjectInstanceCapacity); exhausting it throws
// std::length_error. FreeObjectInstance returns the slot; unknown procedures are ignored.
using TObjectWndProc = std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)>;
constexpr int kObjectInstanceCapacity = 2048;
WNDPROC MakeObjectInstance(TObjectWndProc method);
void FreeObjectInstance(WNDPROC proc);

// Properties by name; values are opaque.
BOOL SetProp(HWND hwnd, const char* name, void* data);
void* GetProp(HWND hwnd, const char* name);
void* RemoveProp(HWND hwnd, const char* name);

// Messages and the queue.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Thread-safe. A null window posts a thread message (MSG.hwnd == nullptr).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// Returns 0 on WM_QUIT, -1 on an invalid filter window, else nonzero. Blocks until a message.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
// Blocks until something for the queue arrives (a posted message, input, a due timer, a paint).
BOOL WaitMessage();
DWORD GetTickCount();
DWORD GetMessageTime();

// Timers. A null window gets a generated id. WM_TIMER is produced by the loop that fetches
// messages, never queued, and at most one is pending per timer.
std::uintptr_t SetTimer(HWND hwnd, std::uintptr_t id, UINT elapseMs, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, std::uintptr_t id);

// Scroll bars: SB_HORZ / SB_VERT for the standard bars of a window, SB_CTL for a "scrollbar"
// control. Positions are clamped to [nMin, nMax - max(nPage - 1, 0)].
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* info, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* info);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// Tree and state.
HWND GetDesktopWindow();
HWND GetParent(HWND hwnd);
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetAncestorRoot(HWND hwnd);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);

// Geometry. Window rectangles are in screen coordinates; client rectangles start at (0, 0).
BOOL GetWindowRect(HWND hwnd, TRect* rect);
BOOL GetClientRect(HWND hwnd, TRect* rect);
BOOL ClientToScreen(HWND hwnd, TPoint* point);
BOOL ScreenToClient(HWND hwnd, TPoint* point);
int MapWindowPoints(HWND from, HWND to, TPoint* points, UINT count);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL ShowWindow(HWND hwnd, int cmd);
// The visible, enabled window under a screen point, honouring window regions and HTTRANSPARENT.
HWND WindowFromPoint(TPoint point);
HWND ChildWindowFromPoint(HWND parent, TPoint clientPoint);

// Text. The stored text is UTF-8; lengths are in bytes.
BOOL SetWindowText(HWND hwnd, const char* text);
int GetWindowText(HWND hwnd, char* buffer, int maxCount);
int GetWindowTextLength(HWND hwnd);
std::string GetWindowTextOf(HWND hwnd);

// Focus, activation, capture, keyboard and mouse state.
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
BOOL GetCursorPos(TPoint* point);
BOOL SetCursorPos(int x, int y);
// High bit set while the key is down; low bit toggles on every press.
short GetKeyState(int virtualKey);
short GetAsyncKeyState(int virtualKey);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* track);

// Thread hooks (WH_CBT only; the thread id is ignored: there is one user-interface thread).
HHOOK SetWindowsHookEx(int idHook, HOOKPROC proc, HINSTANCE module, DWORD threadId);
BOOL UnhookWindowsHookEx(HHOOK hook);
LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam);

// System information, classic look at 96 DPI.
int GetSystemMetrics(int index);
DWORD GetSysColor(int index);
// SPI_GETWORKAREA fills a TRect. Other actions are answered by the drawing-aware layer.
BOOL SystemParametersInfoWorkArea(TRect* workArea);

// Monitors. There is one: the whole screen, its work area without task bars. A window or point
// off the screen has no monitor unless the flags ask for a default (MONITOR_DEFAULTTO...); a
// stale window handle has none.
HMONITOR MonitorFromPoint(TPoint point, DWORD flags);
HMONITOR MonitorFromRect(const TRect* rect, DWORD flags);
HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
// Fails for an unknown handle or a cbSize smaller than MONITORINFO.
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);
