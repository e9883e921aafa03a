// How the program chooses its presenter. The GTK presenter and the WebKit view live in a module
// beside the executable that is loaded only when the program is to run on a display, so that a
// headless start does not map and relocate the window system's and the browser's libraries.
#pragma once

// Headless when the command line holds "--headless" or PROJECT1_HEADLESS is "1"; otherwise the
// module's InstallPresenter runs (GTK when a display opens, headless without one). A module
// that cannot be loaded leaves the program headless and says so on standard error. Returns true
// when the GTK presenter was installed. Call once, first thing in main.
bool InstallProgramPresenter(int argc, char** argv);

// The module's file name, looked for in the executable's folder.
inline constexpr char kGtkModuleName[] = "libproject1_gtk_module.so";
