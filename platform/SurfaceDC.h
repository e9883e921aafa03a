// Device contexts over surfaces owned by the window manager: a surface DC draws on a TDib it
// does not own, with a device origin and a base clip in surface coordinates (the visible part
// of a window). Its own state (origins, clip, objects) works as for any DC.
#pragma once

#include <cstdint>

#include "platform/Dib.h"
#include "platform/GdiTypes.h"
#include "platform/Region.h"

// Told about every pixel access of the DCs it is attached to, in surface coordinates, so that
// a screen DC can compose the screen before a read and a presenter can track changed areas.
// The rectangles cover the access (they may be larger than the pixels touched).
class TSurfaceObserver {
 public:
  virtual ~TSurfaceObserver() = default;
  virtual void WillRead(HDC dc, const TRect& surfaceRect) {}
  virtual void DidWrite(HDC dc, const TRect& surfaceRect) {}
};

// The surface must outlive the DC or be replaced with SetSurfaceDCTarget first.
HDC CreateSurfaceDC(TDib* surface, TPoint origin, const TRegion& baseClip);
BOOL SetSurfaceDCOrigin(HDC dc, TPoint origin);
BOOL SetSurfaceDCBaseClip(HDC dc, const TRegion& baseClip);
BOOL SetSurfaceDCTarget(HDC dc, TDib* surface);
// Resets origins, own clip, colours, modes, current position and selected objects to the
// defaults and drops saved states: a recycled window DC starts fresh.
BOOL ResetDC(HDC dc);
BOOL SetSurfaceDCObserver(HDC dc, TSurfaceObserver* observer);
// An opaque tag of the DC's owner (the window manager stores the window there).
BOOL SetDCOwner(HDC dc, std::uintptr_t owner);
std::uintptr_t GetDCOwner(HDC dc);
BOOL IsDC(HDC dc);
// The pixels a DC draws on (the selected bitmap or the surface), null for an unknown DC.
TDib* GetDCSurface(HDC dc);

// The window manager installs the provider of screen DCs (GetDC(0)-style); null removes it.
using TScreenDCProvider = HDC (*)();
void SetScreenDCProvider(TScreenDCProvider provider);
// A DC on the whole screen from the installed provider, or null when none is installed.
HDC GetScreenDC();
