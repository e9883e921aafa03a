// Geometry of the default (classic) window frame: borders, caption, caption buttons and the
// standard scroll bars. Hit testing and frame painting share it, so what is drawn is exactly
// what answers the mouse.
#pragma once

#include "platform/WindowDefs.h"

struct TFrameLayout {
  int border = 0;       // width of the outer frame (sizing or fixed) on every side
  bool sizing = false;  // the border is a sizing border
  TRect caption;        // caption band, window coordinates; empty without WS_CAPTION
  TRect menuBar;        // the menu bar under the caption; empty without a menu
  TRect icon;           // system-menu icon; empty without one
  TRect close, maximize, minimize, help;  // caption buttons; empty when absent
  bool minimizeEnabled = false;
  bool maximizeEnabled = false;
  TRect inner;                      // inside border and caption: where edges and scroll bars start
  int clientEdge = 0;               // 2 for WS_EX_CLIENTEDGE, 1 for WS_EX_STATICEDGE
  TRect vscroll, hscroll, sizeBox;  // standard scroll bars and the corner between them
  TRect client;
};

// The layout of a window of this style and size (window coordinates: (0,0) is the top-left
// corner of the window). Minimized windows keep only the caption. A top-level window with a
// menu bar passes its height (SM_CYMENU); child windows never have one.
TFrameLayout ComputeFrameLayout(DWORD style, DWORD exStyle, int width, int height,
                                int menuHeight = 0);
