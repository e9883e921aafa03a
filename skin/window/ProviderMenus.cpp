#include "skin/window/ProviderMenus.h"

#include "framework/Forms.h"
#include "skin/window/ProviderCompanions.h"
#include "skin/window/TskSkinProvider.h"
#include "skin/window/menus/TskSkinableMenus.h"

namespace {

TskSkinableMenus* PainterOf(TskSkinProvider& provider) {
  TskSkinManager* manager = provider.SkinData().GetSkinManager();
  if (manager == nullptr || manager != DefaultManager)
    return nullptr;
  return SkinableMenusOf(manager);
}

// The menu line of a provider's form, painted by the manager's menu painter.
class TskProviderMenuLine : public TskMenuLinePainter {
 public:
  void PaintItems(TskSkinProvider& provider, TBitmap& cache, const TRect& band) override {
    TskSkinableMenus* painter = PainterOf(provider);
    TCustomForm* form = provider.Form();
    TMainMenu* menu = form != nullptr ? form->Menu() : nullptr;
    if (painter == nullptr || menu == nullptr || band.IsEmpty())
      return;
    // Items that are not hooked yet (a menu created after the skin came) get the line handlers
    // now, as measuring them would give them.
    for (int i = 0; i < menu->Items().Count(); ++i) {
      TMenuItem* item = menu->Items().Items(i);
      if (!painter->HasLineHandlers(*item))
        painter->PrepareItemForMeasure(item);
    }
    painter->DrawMenuLine(*menu, cache.Canvas().Handle(), band, provider.MenuLineSkin());
  }

  int RowCount(TskSkinProvider&) override {
    // Items that do not fit are left out at the right end: the line is one row.
    return 1;
  }
};

}  // namespace

TskMenuPainterFactory InstallProviderMenus() {
  ProviderCompanionFactories().MenuLinePainter = []() -> TskMenuLinePainter* {
    static TskProviderMenuLine line;
    return &line;
  };
  return InstallSkinableMenus();
}

void InitProviderMenus(TskSkinProvider& provider, TPopupMenu* windowMenu, bool value) {
  TskSkinableMenus* painter = PainterOf(provider);
  if (painter == nullptr)
    return;
  if (provider.Form() != nullptr)
    painter->InitMenus(provider.Form(), value);
  if (windowMenu != nullptr)
    painter->InitMenus(windowMenu, value);
}
