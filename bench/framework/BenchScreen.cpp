#include "platform/WindowManager.h"

// Kept apart from the framework's headers (the window manager has its own timer record).
void ResetBenchScreen() {
  WindowManager().Reset();
}
