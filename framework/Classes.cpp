/*
 * Provides run-time class information and the component ownership model. TClassInfo records sit in
 * one table by lower-cased name, and each looks up property setters and sub-object getters in
 * itself, then up its parent chain. A TComponent owns its children, deletes them with itself and
 * tells its owner's components of each insertion and removal; free notifications link two
 * components both ways. TCollection owns its items and reports changes through OnUpdate, holding
 * them back while fUpdateCount is above zero.
 */
#include "framework/Classes.h"

#include "framework/FormReader.h"

#include <algorithm>
#include <cctype>

#include "platform/Assert.h"

namespace {

// Converts byte by byte through unsigned char, since tolower on a negative char is undefined;
// every name key goes through it, so "Caption" and "CAPTION" match.
std::string Lower(const std::string& s) {
  std::string r = s;
  for (char& c : r)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// A function-local static, built on first call, so registration from static initialisers in other
// files finds it constructed.
std::map<std::string, const TClassInfo*>& ClassTable() {
  static std::map<std::string, const TClassInfo*> table;
  return table;
}

// A letter or underscore first, then letters, digits or underscores: "Button1" and "_x" pass,
// "1Button" and "" fail.
bool IsIdentifier(const std::string& s) {
  if (s.empty())
    return false;
  auto alpha = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; };
  if (!alpha(s[0]))
    return false;
  return std::all_of(s.begin(), s.end(), [&](char c) {
    return alpha(c) || std::isdigit(static_cast<unsigned char>(c));
  });
}

}  // namespace

// --- TClassInfo ---------------------------------------------------------------------------

TClassInfo::TClassInfo(std::string name, const TClassInfo* parent, TComponentFactory factory)
    : fName(std::move(name)), fParent(parent), fFactory(std::move(factory)) {}

// Starts at this class, so a class inherits from itself; ends when a parent is null.
bool TClassInfo::InheritsFrom(const TClassInfo& other) const {
  for (const TClassInfo* c = this; c; c = c->fParent) {
    if (c == &other)
      return true;
  }
  return false;
}

// The nearest class wins: a property registered on both a class and its parent resolves to the
// class's own setter.
const TPropertySetter* TClassInfo::FindProperty(const std::string& name) const {
  const std::string key = Lower(name);
  for (const TClassInfo* c = this; c; c = c->fParent) {
    auto it = c->fProperties.find(key);
    if (it != c->fProperties.end())
      return &it->second;
  }
  return nullptr;
}

const TSubObjectGetter* TClassInfo::FindSubObject(const std::string& name) const {
  const std::string key = Lower(name);
  for (const TClassInfo* c = this; c; c = c->fParent) {
    auto it = c->fSubObjects.find(key);
    if (it != c->fSubObjects.end())
      return &it->second;
  }
  return nullptr;
}

// A second registration under the same name, in any case, replaces the first.
void TClassInfo::AddProperty(const std::string& name, TPropertySetter setter) {
  fProperties[Lower(name)] = std::move(setter);
}

void TClassInfo::AddSubObject(const std::string& name, TSubObjectGetter getter) {
  fSubObjects[Lower(name)] = std::move(getter);
}

// Stores the address, so the info must outlive the table, as the function-local statics do; a
// later class whose name differs only in case replaces the earlier.
void RegisterClass(const TClassInfo& info) {
  ClassTable()[Lower(info.Name())] = &info;
}

const TClassInfo* FindClassInfo(const std::string& name) {
  auto it = ClassTable().find(Lower(name));
  return it == ClassTable().end() ? nullptr : it->second;
}

// --- TPersistent --------------------------------------------------------------------------

const TClassInfo& TPersistent::StaticClassInfo() {
  static const TClassInfo info("TPersistent", nullptr);
  return info;
}

// Double dispatch: the source decides how to copy itself; unless its class overrides AssignTo, the
// base version throws EConvertError naming both classes.
void TPersistent::Assign(const TPersistent& source) {
  source.AssignTo(*this);
}

void TPersistent::AssignTo(TPersistent& target) const {
  throw EConvertError("Cannot assign a " + ClassName() + " to a " + target.ClassName());
}

const std::any* THandlerTable::Find(const std::string& name) const {
  for (const auto& [key, value] : fHandlers) {
    if (Lower(key) == Lower(name))
      return &value;
  }
  return nullptr;
}

// --- TComponent ---------------------------------------------------------------------------

const TClassInfo& TComponent::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TComponent", &TPersistent::StaticClassInfo());
    publish::Property<TComponent>(i, "Tag", [](TComponent& c, const TFormValue& v, TFormReader&) {
      c.SetTag(static_cast<std::intptr_t>(formvalue::Integer(v)));
    });
    return i;
  }();
  return info;
}

TComponent::TComponent(TComponent* owner) {
  if (owner)
    owner->InsertComponent(this);
}

// The list is copied and cleared first, so nothing the partners' handlers do can disturb the walk;
// each partner drops this component from its own list, then hears opRemove.
TComponent::~TComponent() {
  fState |= csDestroying;
  // Those who asked to hear of this component's end forget it before it goes.
  auto notifies = fFreeNotifies;
  fFreeNotifies.clear();
  for (TComponent* c : notifies) {
    c->RemoveFreeNotification(this);
    c->Notification(this, opRemove);
  }
  DestroyComponents();
  if (fOwner)
    fOwner->RemoveComponent(this);
}

// Children go last first; Remove clears each one's fOwner before delete, so its destructor skips
// RemoveComponent and sends no removal notices.
void TComponent::DestroyComponents() {
  fState |= csDestroying;
  while (!fComponents.empty()) {
    TComponent* c = fComponents.back();
    Remove(c);
    delete c;
  }
}

// An empty name finds nothing, so unnamed components never clash; comparison ignores case.
TComponent* TComponent::FindComponent(const std::string& name) const {
  if (name.empty())
    return nullptr;
  const std::string key = Lower(name);
  for (TComponent* c : fComponents) {
    if (Lower(c->fName) == key)
      return c;
  }
  return nullptr;
}

// A duplicate name throws before the list changes; otherwise the owner hears first, then each
// earlier component in list order.
void TComponent::InsertComponent(TComponent* component) {
  P1_ASSERT(component && component->fOwner == nullptr, "a component has one owner");
  if (!component->fName.empty() && FindComponent(component->fName)) {
    throw EComponentError("A component named " + component->fName + " already exists");
  }
  Insert(component);
  // Every component of the owner, the owner included, hears of the newcomer.
  Notification(component, opInsert);
  for (TComponent* c : fComponents) {
    if (c != component)
      c->Notification(component, opInsert);
  }
}

void TComponent::RemoveComponent(TComponent* component) {
  if (component->fOwner != this)
    return;
  if (!(fState & csDestroying)) {
    Notification(component, opRemove);
    for (TComponent* c : fComponents) {
      if (c != component)
        c->Notification(component, opRemove);
    }
  }
  Remove(component);
}

void TComponent::Insert(TComponent* component) {
  fComponents.push_back(component);
  component->fOwner = this;
}

void TComponent::Remove(TComponent* component) {
  auto it = std::find(fComponents.begin(), fComponents.end(), component);
  if (it != fComponents.end())
    fComponents.erase(it);
  component->fOwner = nullptr;
}

// An empty name is always allowed; a name must be unique among the owner's components ignoring
// case, yet renaming "Edit1" to "EDIT1" passes because the match is this component.
void TComponent::SetName(const std::string& name) {
  if (name == fName)
    return;
  if (!name.empty() && !IsIdentifier(name)) {
    throw EComponentError("'" + name + "' is not a valid component name");
  }
  if (fOwner && !name.empty()) {
    TComponent* other = fOwner->FindComponent(name);
    if (other && other != this) {
      throw EComponentError("A component named " + name + " already exists");
    }
  }
  fName = name;
}

void TComponent::SetDesigning(bool on) {
  if (on) {
    fState |= csDesigning;
  } else {
    fState &= ~csDesigning;
  }
  for (TComponent* c : fComponents)
    c->SetDesigning(on);
}

void TComponent::EndLoading() {
  Loaded();
}

void TComponent::Loaded() {
  fState &= ~(csLoading | csReading);
}

void TComponent::Notification(TComponent* component, TOperation operation) {
  if (operation == opRemove) {
    auto it = std::find(fFreeNotifies.begin(), fFreeNotifies.end(), component);
    if (it != fFreeNotifies.end())
      fFreeNotifies.erase(it);
  }
}

// Registers both ways without duplicates, so whichever of the two is destroyed first tells the
// other; null or self is ignored.
void TComponent::FreeNotification(TComponent* component) {
  if (!component || component == this)
    return;
  if (std::find(fFreeNotifies.begin(), fFreeNotifies.end(), component) == fFreeNotifies.end()) {
    fFreeNotifies.push_back(component);
  }
  if (std::find(component->fFreeNotifies.begin(), component->fFreeNotifies.end(), this) ==
      component->fFreeNotifies.end()) {
    component->fFreeNotifies.push_back(this);
  }
}

void TComponent::RemoveFreeNotification(TComponent* component) {
  auto it = std::find(fFreeNotifies.begin(), fFreeNotifies.end(), component);
  if (it != fFreeNotifies.end())
    fFreeNotifies.erase(it);
}

// --- Collections --------------------------------------------------------------------------

const TClassInfo& TCollectionItem::StaticClassInfo() {
  static const TClassInfo info("TCollectionItem", &TPersistent::StaticClassInfo());
  return info;
}

TCollectionItem::TCollectionItem(TCollection* collection) : fCollection(collection) {}
TCollectionItem::~TCollectionItem() = default;

int TCollectionItem::Index() const {
  if (!fCollection)
    return -1;
  for (int i = 0; i < fCollection->Count(); ++i) {
    if (fCollection->Items(i) == this)
      return i;
  }
  return -1;
}

TPersistent* TCollectionItem::GetOwner() const {
  return fCollection;
}

void TCollectionItem::Changed() {
  if (fCollection)
    fCollection->Changed(this);
}

const TClassInfo& TCollection::StaticClassInfo() {
  static const TClassInfo info("TCollection", &TPersistent::StaticClassInfo());
  return info;
}

TCollection::TCollection(TPersistent* owner, TItemFactory factory)
    : fOwner(owner), fFactory(std::move(factory)) {}

TCollection::~TCollection() = default;

// The factory builds the item with this collection, and fItems then owns it; the notice passes
// nullptr rather than the new item.
TCollectionItem* TCollection::Add() {
  fItems.push_back(fFactory(this));
  Changed(nullptr);
  return fItems.back().get();
}

// Valid indices run from 0 to Count()-1: with three items, Delete(3) throws EListError and nothing
// changes.
void TCollection::Delete(int index) {
  if (index < 0 || index >= Count()) {
    throw EListError("List index out of bounds (" + std::to_string(index) + ")");
  }
  fItems.erase(fItems.begin() + index);
  Changed(nullptr);
}

void TCollection::Clear() {
  if (fItems.empty())
    return;
  fItems.clear();
  Changed(nullptr);
}

// With fUpdateCount at 2, the first EndUpdate drops it to 1 silently and the second to 0, sending
// one Changed(nullptr); at zero it does nothing.
void TCollection::EndUpdate() {
  if (fUpdateCount > 0 && --fUpdateCount == 0)
    Changed(nullptr);
}

void TCollection::Changed(TCollectionItem* item) {
  if (fUpdateCount == 0)
    Update(item);
}

void TCollection::Update(TCollectionItem* item) {
  if (OnUpdate)
    OnUpdate(item);
}

// A source of another class falls back to its AssignTo; from a collection, items are rebuilt by
// this collection's factory and each is copied with its own Assign, with the clear and all
// additions bracketed by BeginUpdate and EndUpdate.
void TCollection::Assign(const TPersistent& source) {
  const auto* other = dynamic_cast<const TCollection*>(&source);
  if (!other) {
    TPersistent::Assign(source);
    return;
  }
  BeginUpdate();
  fItems.clear();
  for (int i = 0; i < other->Count(); ++i)
    Add()->Assign(*other->Items(i));
  EndUpdate();
}
