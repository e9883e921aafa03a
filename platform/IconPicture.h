// The picture behind an icon handle, for a presenter that shows icons outside our screen (the
// window system's own window icons).
#pragma once

#include "platform/WindowDefs.h"

class TDib;

// The picture of an icon (32 bpp, straight alpha), or null for an unknown handle. Valid until
// the icon is destroyed.
const TDib* IconPicture(HICON icon);
