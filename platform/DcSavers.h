// Scoped savers of device-context state: whatever a block changes is put back when it ends,
// also when it ends by an exception.
#pragma once

#include "platform/Gdi.h"

// Saves the whole state (origins, clip, colours, modes, selected pen, brush and font) and
// restores exactly that level at the end, dropping any saves made in between.
class TDCStateSaver {
 public:
  explicit TDCStateSaver(HDC dc) : fDC(dc), fLevel(SaveDC(dc)) {}
  ~TDCStateSaver() {
    if (fLevel > 0)
      RestoreDC(fDC, fLevel);
  }
  TDCStateSaver(const TDCStateSaver&) = delete;
  TDCStateSaver& operator=(const TDCStateSaver&) = delete;
  // False when the DC was unknown and nothing will be restored.
  bool Saved() const { return fLevel > 0; }

 private:
  HDC fDC;
  int fLevel;
};

// Selects an object for the block and selects the previous one back at the end.
class TObjectSelection {
 public:
  TObjectSelection(HDC dc, HGDIOBJ object) : fDC(dc), fPrevious(SelectObject(dc, object)) {}
  ~TObjectSelection() {
    if (fPrevious)
      SelectObject(fDC, fPrevious);
  }
  TObjectSelection(const TObjectSelection&) = delete;
  TObjectSelection& operator=(const TObjectSelection&) = delete;
  // Null when the selection was refused.
  HGDIOBJ Previous() const { return fPrevious; }

 private:
  HDC fDC;
  HGDIOBJ fPrevious;
};
