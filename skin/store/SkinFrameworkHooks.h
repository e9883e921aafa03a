// The skin command helpers see the framework's controls, forms and application through
// TskFrameworkHooks (SkinCommand.h). This unit makes the hooks from the real framework.
#pragma once

#include "skin/store/SkinCommand.h"

// Hooks over the framework: windowed controls are TWinControl, a control's window procedure is
// its WindowProc, the application's forms are its owned TCustomForm components. The list of
// forms with a skin provider is empty.
TskFrameworkHooks FrameworkSkinHooks();

// Installs FrameworkSkinHooks unless control hooks are installed already; a list of provider
// forms that was installed before is kept.
void UseFrameworkSkinHooks();
