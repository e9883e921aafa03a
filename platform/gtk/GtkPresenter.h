// Choosing the presenter at start-up, and the GTK presenter: one undecorated GTK window per
// visible top-level window showing its composed surface, input fed back as queued input, the
// GTK main loop run from the window manager's wait. No GTK header is included here.
#pragma once

#include <memory>

#include "platform/Presenter.h"

// True when the command line holds "--headless" or PROJECT1_HEADLESS is "1".
bool HeadlessRequested(int argc, const char* const* argv);

// The GTK presenter, or null when no display can be opened. Installs the WebKit browser view as
// the browser factory.
std::unique_ptr<TPresenter> CreateGtkPresenter();

// Installs the presenter the program runs with: headless when asked or without a display, else
// GTK. Returns true when the GTK presenter was installed. Call once, first thing in main.
bool InstallPresenter(int argc, const char* const* argv);
