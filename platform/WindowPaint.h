// Painting of windows: update regions, WM_PAINT with BeginPaint, erasing, RedrawWindow, window
// and client DCs, window regions, layered windows, the default frame and system colours.
#pragma once

#include <functional>

#include "platform/Gdi.h"
#include "platform/WindowDefs.h"

struct TWindow;
struct TFrameLayout;

struct PAINTSTRUCT {
  HDC hdc = nullptr;
  BOOL fErase = 0;  // nonzero: the background was not erased (nobody answered WM_ERASEBKGND)
  TRect rcPaint;    // client coordinates
  BOOL fRestore = 0;
  BOOL fIncUpdate = 0;
  BYTE rgbReserved[32] = {};
};

struct BLENDFUNCTION {
  BYTE BlendOp = 0;
  BYTE BlendFlags = 0;
  BYTE SourceConstantAlpha = 255;
  BYTE AlphaFormat = 0;
};
constexpr BYTE AC_SRC_OVER = 0;
constexpr BYTE AC_SRC_ALPHA = 1;
constexpr DWORD ULW_COLORKEY = 1;
constexpr DWORD ULW_ALPHA = 2;
constexpr DWORD ULW_OPAQUE = 4;
constexpr DWORD LWA_COLORKEY = 1;
constexpr DWORD LWA_ALPHA = 2;

// DrawEdge.
constexpr UINT BDR_RAISEDOUTER = 0x1;
constexpr UINT BDR_SUNKENOUTER = 0x2;
constexpr UINT BDR_RAISEDINNER = 0x4;
constexpr UINT BDR_SUNKENINNER = 0x8;
constexpr UINT EDGE_RAISED = BDR_RAISEDOUTER | BDR_RAISEDINNER;
constexpr UINT EDGE_SUNKEN = BDR_SUNKENOUTER | BDR_SUNKENINNER;
constexpr UINT EDGE_ETCHED = BDR_SUNKENOUTER | BDR_RAISEDINNER;
constexpr UINT BF_LEFT = 0x1;
constexpr UINT BF_TOP = 0x2;
constexpr UINT BF_RIGHT = 0x4;
constexpr UINT BF_BOTTOM = 0x8;
constexpr UINT BF_RECT = 0xF;
constexpr UINT BF_MIDDLE = 0x800;
constexpr UINT BF_ADJUST = 0x2000;

constexpr UINT DI_NORMAL = 3;
constexpr UINT IMAGE_ICON = 1;
constexpr UINT LR_COPYFROMRESOURCE = 0x4000;

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// Client DC (origin at the client's top-left) and window DC (origin at the window's top-left,
// covering the frame). Both are clipped to what of the window is visible: child windows and
// siblings above are cut out, and so is everything outside a window region. A null window, or
// the desktop, gives a DC on the screen: reads return what the screen shows.
HDC GetDC(HWND hwnd);
HDC GetWindowDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);

BOOL InvalidateRect(HWND hwnd, const TRect* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
BOOL ValidateRect(HWND hwnd, const TRect* rect);
BOOL ValidateRgn(HWND hwnd, HRGN region);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const TRect* rect, HRGN region, UINT flags);
BOOL GetUpdateRect(HWND hwnd, TRect* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);

// Window regions are in window coordinates (the frame's top-left is (0, 0)). The window takes
// the region over: the handle is deleted by this call. A null region restores the rectangle.
int SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
// Copies the window region into `region`; returns its kind, or RGN_ERROR when there is none.
int GetWindowRgn(HWND hwnd, HRGN region);

// Layered windows. The source DC's pixels must be premultiplied when AC_SRC_ALPHA is given.
BOOL UpdateLayeredWindow(HWND hwnd, HDC screenDC, const TPoint* position, const TSize* size,
                         HDC source, const TPoint* sourcePoint, COLORREF key,
                         const BLENDFUNCTION* blend, DWORD flags);
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF key, BYTE alpha, DWORD flags);
// The run-time lookup of UpdateLayeredWindow. It finds nothing (null) while the presenter cannot
// show per-pixel alpha, for example on a desktop without a compositor, so that callers take
// their non-layered path exactly as on a system that lacks the function.
using TUpdateLayeredWindowProc = BOOL (*)(HWND, HDC, const TPoint*, const TSize*, HDC,
                                          const TPoint*, COLORREF, const BLENDFUNCTION*, DWORD);
TUpdateLayeredWindowProc LookupUpdateLayeredWindow();

// Visual styles and flat scroll bars, looked up at run time where the originals live in
// optional system libraries. This layer draws the classic look only and has no flat scroll
// bars, so it stands for a system without them: IsThemeActive answers FALSE and the lookups
// find nothing (null); callers take their path for a missing function.
BOOL IsThemeActive();
using TSetWindowThemeProc = long (*)(HWND, const char* subAppName, const char* subIdList);
TSetWindowThemeProc LookupSetWindowTheme();
using TInitializeFlatSBProc = BOOL (*)(HWND);
using TUninitializeFlatSBProc = long (*)(HWND);
TInitializeFlatSBProc LookupInitializeFlatSB();
TUninitializeFlatSBProc LookupUninitializeFlatSB();

DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL DrawEdge(HDC dc, TRect* rect, UINT edge, UINT flags);
// The caption, menu and message fonts of the classic look (8 pt, the caption bold).
HFONT GetCaptionFont();
HFONT GetMessageFont();

// The classic record of the non-client metrics: 340 bytes, fonts as LOGFONT.
struct NONCLIENTMETRICS {
  UINT cbSize = sizeof(NONCLIENTMETRICS);
  int iBorderWidth = 0;
  int iScrollWidth = 0;
  int iScrollHeight = 0;
  int iCaptionWidth = 0;
  int iCaptionHeight = 0;
  LOGFONT lfCaptionFont{};
  int iSmCaptionWidth = 0;
  int iSmCaptionHeight = 0;
  LOGFONT lfSmCaptionFont{};
  int iMenuWidth = 0;
  int iMenuHeight = 0;
  LOGFONT lfMenuFont{};
  LOGFONT lfStatusFont{};
  LOGFONT lfMessageFont{};
};
static_assert(sizeof(NONCLIENTMETRICS) == 340);

// SPI_GETWORKAREA fills a TRect; SPI_GETNONCLIENTMETRICS a NONCLIENTMETRICS whose cbSize is
// 340. Other actions, and a wrong cbSize, fail with 0.
BOOL SystemParametersInfo(UINT action, UINT param, void* data, UINT winIni);

// Icons are 32 bpp pictures with alpha. LoadIcon knows the system icons (IDI_*).
HICON LoadIcon(HINSTANCE instance, int resourceId);
HICON CreateIconFromDib(const TDib& picture);
HICON CopyImage(HICON icon, UINT type, int width, int height, UINT flags);
BOOL DestroyIcon(HICON icon);
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker,
                UINT flags);

namespace wm {
// The visible part of a window in its top-level surface's coordinates (client only or the
// whole window), children and the siblings above cut out.
TRegion VisibleRegion(HWND hwnd, bool clientOnly);
void SurfaceResized(HWND topLevel);
void InvalidateParentArea(HWND parent, const TRect& rectInParentClient);
void InvalidateTree(HWND hwnd, bool erase);
void InvalidateFrame(HWND hwnd);
void PaintFrameAndEraseNow(HWND hwnd);
void PaintWindowDestroyed(HWND hwnd);
HWND FindWindowToPaint(HWND filter);
void ValidateAfterPaint(HWND hwnd);
bool ShapeContains(const TWindow& w, TPoint windowPoint);
void PaintDefaultFrameNow(HWND hwnd);
// Paints the classic frame of a window into a DC whose origin is the window's top-left.
void PaintDefaultFrame(HWND hwnd, HDC dc);
void SetPressedCaptionButton(HWND hwnd, LRESULT button);
void TrackCaptionButton(HWND hwnd, LRESULT button);
void ShowSystemMenu(HWND hwnd, TPoint screen);
// Paints a window's menu bar into its window DC (the default frame calls it).
void PaintMenuBar(HWND hwnd, HDC dc, const TRect& barRect);
// The window's system menu has its close item grayed (the close box is then disabled too).
bool SystemCloseDisabled(HWND hwnd);
// Draws the standard scroll bars of a window (WS_HSCROLL / WS_VSCROLL) in its window DC.
void PaintStandardScrollBars(HWND hwnd, HDC windowDC, const TFrameLayout& layout);
// Default handling of a press on a standard scroll bar.
void TrackStandardScrollBar(HWND hwnd, bool vertical, TPoint start);
}  // namespace wm
