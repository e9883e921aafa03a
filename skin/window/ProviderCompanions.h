// What the form-frame provider asks of the companions that other units build: the adapter that
// skins the form's standard child controls, the skinned scroll bars of an auto-scrolling form and
// the painter of the menu line's items. Each unit installs a factory here; without one the
// provider simply goes without that companion.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/Controls.h"
#include "platform/Types.h"

class TskSkinProvider;
class TBitmap;

// Skins the form's standard child controls by their class names.
class TskProviderAdapter {
 public:
  virtual ~TskProviderAdapter() = default;
  // Looks for controls to skin again (new controls, a new tab page).
  virtual void ScanAgain() = 0;
  // Skins one control with its default section.
  virtual void AddControl(TWinControl* control) = 0;
  // Passes a skin command on to every adapted control.
  virtual void PassCommand(TMessage& message) = 0;
};

// The form's own skinned scroll bars (an auto-scrolling form).
class TskFormScrollWrapper {
 public:
  virtual ~TskFormScrollWrapper() = default;
  // The wrapped window went away; the provider makes a new wrapper.
  virtual bool Destroyed() const = 0;
  virtual void Refresh() = 0;
  // Width of the shown vertical bar and height of the shown horizontal bar, 0 when hidden.
  virtual int VerticalWidth() const = 0;
  virtual int HorizontalHeight() const = 0;
};

// Draws the top-level items of the form's main menu into the menu line of the cache; `band` is
// the menu line's rectangle in the cache.
class TskMenuLinePainter {
 public:
  virtual ~TskMenuLinePainter() = default;
  virtual void PaintItems(TskSkinProvider& provider, TBitmap& cache, const TRect& band) = 0;
  // The number of rows the menu takes at the form's width.
  virtual int RowCount(TskSkinProvider& provider) = 0;
};

struct TskProviderCompanionFactories {
  std::function<std::unique_ptr<TskProviderAdapter>(TskSkinProvider&)> Adapter;
  std::function<std::unique_ptr<TskFormScrollWrapper>(TskSkinProvider&)> ScrollWrapper;
  std::function<TskMenuLinePainter*()> MenuLinePainter;
};

// The installed factories (empty members: that companion does not exist yet).
TskProviderCompanionFactories& ProviderCompanionFactories();
