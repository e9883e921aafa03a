/*
 * Implements the user caption button item, with published setters for Enabled, Name and
 * UseSkinData, and the collection whose item factory creates these buttons.
 */
#include "skin/window/TskTitleButtons.h"

#include "framework/FormReader.h"

const TClassInfo& TskTitleButton::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskTitleButton;
    TClassInfo i("TskTitleButton", &TCollectionItem::StaticClassInfo());
    publish::Bool(i, "Enabled", &C::SetEnabled);
    publish::Str(i, "Name", &C::SetName);
    publish::Bool(i, "UseSkinData", &C::SetUseSkinData);
    return i;
  }();
  return info;
}

TskTitleButton::TskTitleButton(TCollection* collection)
    : TCollectionItem(collection), fName("TskTitleButton") {}

void TskTitleButton::SetEnabled(bool on) {
  if (fEnabled == on)
    return;
  fEnabled = on;
  Changed();
}

void TskTitleButton::SetGlyph(const TBitmap& glyph) {
  fGlyph.Assign(glyph);
  Changed();
}

// Unlike the other setters, renaming does not call Changed.
void TskTitleButton::SetName(const std::string& name) {
  if (fName != name)
    fName = name;
}

void TskTitleButton::SetUseSkinData(bool on) {
  if (fUseSkinData == on)
    return;
  fUseSkinData = on;
  Changed();
}

void TskTitleButton::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TskTitleButton*>(&source);
  // A source of another type is left to the base class.
  if (other == nullptr) {
    TCollectionItem::Assign(source);
    return;
  }
  fEnabled = other->fEnabled;
  fGlyph.Assign(other->fGlyph);
  fName = other->fName;
  fUseSkinData = other->fUseSkinData;
  OnMouseDown = other->OnMouseDown;
  OnMouseUp = other->OnMouseUp;
  // Data (state, mask and bounds) is not copied; it stays with this item.
  Changed();
}

TskTitleButtons::TskTitleButtons(TPersistent* owner)
    : TCollection(owner, [](TCollection* c) { return std::make_unique<TskTitleButton>(c); }) {}
