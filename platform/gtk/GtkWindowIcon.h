// Private to the GTK library: the icon list of a GTK window, made from an icon's picture.
#pragma once

#include <gtk/gtk.h>

class TDib;

namespace gtkicon {

// The picture at the sizes that desktops ask a window's icon for (menus, task bars, window
// switchers; at a scale of 2 twice as large), none above the picture's own size, which is among
// them: newly created pixbufs, to be freed with g_list_free_full(list, g_object_unref). Empty
// for an empty picture.
GList* IconList(const TDib& picture);

}  // namespace gtkicon
