// The control adapter of a form's skin provider: it finds the form's standard framework controls
// whose class names stand in the skin manager's ThirdParty lists and attaches to each the window
// wrapper of its list (edits, buttons, check boxes, ...); plain labels become transparent in the
// skin's font colour. It works only while the manager's SkinningRules hold srThirdParty.
//
// The provider gives the adapter what it needs through TvkAdapterProvider: the form, the manager
// and the application's OnSkinItem veto. Process-wide flags keep ScanControls and the freeing of
// the items from re-entering themselves. User-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/Controls.h"

class TskSkinManager;
class TskCommonData;
class TvkMainWnd;
class TvkCtrlAdapter;

// The application's veto and section choice for a control about to be adapted (and for every
// label): Item, var CanBeAdded, var SkinSection.
using TAddItemEvent =
    std::function<void(TControl* item, bool& canBeAdded, std::string& skinSection)>;

// What the adapter takes from its provider.
struct TvkAdapterProvider {
  std::function<TWinControl*()> Form;
  std::function<TskSkinManager*()> Manager;
  TAddItemEvent OnSkinItem;
};

// The exclusion marker: a control with this Tag (or, windowed, this TabOrder read as an unsigned
// 16-bit value, 65438) is never adapted. The engine's own auxiliary windows carry it.
inline constexpr std::intptr_t kNoAdaptTag = -98;

// Set while ScanControls runs, and while an adapter frees its items.
inline bool ScanningControls = false;
inline bool FreeingAdapterItems = false;

class TvkAdapterItem : public TPersistent {
 public:
  explicit TvkAdapterItem(TvkCtrlAdapter& adapter);
  ~TvkAdapterItem() override;

  TControl* Control = nullptr;
  TskCommonData& SkinData() { return *fSkinData; }
  TvkCtrlAdapter& Adapter() { return fAdapter; }
  TvkMainWnd* Wrapper() const { return fWrapper.get(); }
  // The item's wrapper released its window (or there is none).
  bool Dead() const;
  void FreeWrapper();

  // Attaches the wrapper of the first list that names the control's class.
  virtual void AttachWrapper(TControl* control);

 private:
  TvkCtrlAdapter& fAdapter;
  std::unique_ptr<TskCommonData> fSkinData;
  std::unique_ptr<TvkMainWnd> fWrapper;
};

class TvkCtrlAdapter : public TPersistent {
 public:
  // Creates the adapter; the provider runs ScanControls after it.
  explicit TvkCtrlAdapter(TvkAdapterProvider provider);
  ~TvkCtrlAdapter() override;
  TvkCtrlAdapter(const TvkCtrlAdapter&) = delete;
  TvkCtrlAdapter& operator=(const TvkCtrlAdapter&) = delete;

  virtual bool CanAdapt(TControl* control);
  // None for an index outside 0 .. count - 1.
  virtual TvkAdapterItem* ItemAt(int index);
  // With FallbackSection.
  virtual void AdaptControl(TControl* control);
  virtual void AdaptControl(TControl* control, const std::string& section);
  // Nothing for an index outside 0 .. count - 1.
  virtual void DeleteItem(int index);

  // Scans a component tree (none: the provider's form).
  void ScanControls(TComponent* root = nullptr);
  // Sends the message to the window of every item whose wrapper lives and whose control has a
  // parent; an error ends the pass silently.
  void PassToItems(UINT msg, WPARAM wParam, LPARAM lParam);
  // Frees the items whose wrappers released their windows.
  void RemoveDeadItems();

  int Count() const { return static_cast<int>(AdaptedList.size()); }
  TvkAdapterItem* ItemOf(const TControl* control) const;
  TskSkinManager* Manager() const;
  TWinControl* Form() const;

  std::vector<std::unique_ptr<TvkAdapterItem>> AdaptedList;
  std::string FallbackSection;

 private:
  void Visit(TComponent* component, bool anyCustomLabel);
  bool SkinItem(TControl* control, std::string& section);

  TvkAdapterProvider fProvider;
};

// The wrapper kind and section of a ThirdParty list (by its index), as the adapter uses them.
struct TvkThirdListKind {
  const char* itemSection;     // set on the item by AttachWrapper; null keeps the item's
  const char* wrapperSection;  // given to the wrapper; "" for none
};
const TvkThirdListKind& ThirdListKind(int index);
