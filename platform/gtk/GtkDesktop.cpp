#include "platform/gtk/GtkDesktop.h"

// The X11 backend's header brings Xlib's macros: kept to this file.
#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace gtkdesktop {

bool WindowManagerIconifies(GdkDisplay* display) {
#ifdef GDK_WINDOWING_X11
  GdkScreen* screen = gdk_display_get_default_screen(display);
  if (GDK_IS_X11_SCREEN(screen))
    return gdk_x11_screen_supports_net_wm_hint(
        screen, gdk_atom_intern_static_string("_NET_WM_STATE_HIDDEN"));
#endif
  // Other backends run under a desktop shell, which keeps minimized windows in its list.
  return display != nullptr;
}

}  // namespace gtkdesktop
