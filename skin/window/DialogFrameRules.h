// The frame of a skinned system dialog: its kind, its thicknesses (always the system's, never
// the skin's), which caption buttons it has and may use, and the state of its window menu's
// items. Pure functions of the dialog's saved styles and its window state.
#pragma once

#include <array>

#include "platform/Window.h"

// 1: not initialised yet; 2: a popup window without a full caption; 3: a sizeable frame (or any
// other frame); 0: a fixed modal frame.
int DialogFrameKind(DWORD style);

struct TDialogMetrics {
  int FrameThickX = 0;
  int FrameThickY = 0;
  int CaptionBandHeight = 0;
};
// `currentStyle` is the window's style now (the caption band follows it).
TDialogMetrics DialogMetrics(int frameKind, DWORD currentStyle);

struct TDialogRules {
  bool HasSysMenu = false;
  bool HasMaxBox = false;
  bool HasMinBox = false;
  bool HasHelp = false;
  bool CloseAllowed = false;
  bool MaxAllowed = false;
  bool MinAllowed = false;
  bool RestoreAllowed = false;
};
TDialogRules DialogRules(DWORD savedStyle, DWORD savedExStyle, UINT classStyle, int frameKind,
                         bool maximized, bool iconic);

// The window menu's items in their order: Restore, Move, Size, Minimize, Maximize, Close.
enum TDialogMenuItem { dmRestore, dmMove, dmSize, dmMinimize, dmMaximize, dmClose };
struct TDialogMenuItemState {
  bool Visible = false;
  bool Enabled = false;
};
std::array<TDialogMenuItemState, 6> DialogMenuStates(const TDialogRules& rules, int frameKind,
                                                     bool maximized, bool iconic);
