/*
 * Thin wrappers exposing the window manager's reset and its top-level list to the test fixture.
 */
#include <vector>

#include "platform/WindowManager.h"

void ResetWindowManager() {
  WindowManager().Reset();
}

std::vector<HWND> AllTopLevels() {
  return WindowManager().TopLevels();
}
