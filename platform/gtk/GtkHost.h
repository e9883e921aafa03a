// Private to the GTK library: what the WebKit view needs of the GTK presenter. Includes GTK, so
// only this library's sources include it.
#pragma once

#include <functional>

#include "platform/WindowDefs.h"

#include <gtk/gtk.h>

namespace gtkhost {

// The container of the GTK window that shows a top-level window (a GtkFixed whose first child
// is the drawing area), or null while the window is not shown.
GtkWidget* ContainerOf(HWND topLevel);
// Called after the presenter brought the GTK window of a top-level window in step with it, so
// that child views lying over its controls follow.
void AddPlacementListener(void* key, std::function<void(HWND topLevel)> listener);
void RemovePlacementListener(void* key);

// The browser view made ahead of need at start-up has its web process running and may be taken
// over by the first navigation with credentials.
bool SpareBrowserReady();

}  // namespace gtkhost
