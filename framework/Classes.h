// Components and the published-property registry. A component has an owner that frees it, a
// name, a tag and a state; every class registers its published properties and events by name so
// that the form-data reader can set them without knowing the class.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/Exceptions.h"

struct TFormValue;
class TPersistent;
class TComponent;
class TFormReader;

enum TComponentStateFlag : unsigned {
  csLoading = 1,
  csReading = 2,
  csDestroying = 4,
  csDesigning = 8,
};
using TComponentState = unsigned;

enum class TOperation { opInsert, opRemove };
using enum TOperation;

// Sets one published property from a form-data value. The reader passes itself for component
// references and event bindings.
using TPropertySetter = std::function<void(TPersistent&, const TFormValue&, TFormReader&)>;
// Returns the persistent sub-object behind a dotted property ("Font" of "Font.Style").
using TSubObjectGetter = std::function<TPersistent*(TPersistent&)>;
using TComponentFactory = std::function<TComponent*(TComponent* owner)>;

// The run-time description of a class: its name, its ancestor, how to make one, and its
// published properties. Lookups walk up to the ancestors; names compare without regard to case.
class TClassInfo {
 public:
  TClassInfo(std::string name, const TClassInfo* parent, TComponentFactory factory = nullptr);

  const std::string& Name() const { return fName; }
  const TClassInfo* Parent() const { return fParent; }
  const TComponentFactory& Factory() const { return fFactory; }
  bool InheritsFrom(const TClassInfo& other) const;

  const TPropertySetter* FindProperty(const std::string& name) const;
  const TSubObjectGetter* FindSubObject(const std::string& name) const;

  void AddProperty(const std::string& name, TPropertySetter setter);
  void AddSubObject(const std::string& name, TSubObjectGetter getter);

 private:
  std::string fName;
  const TClassInfo* fParent;
  TComponentFactory fFactory;
  std::map<std::string, TPropertySetter> fProperties;  // key: lower case
  std::map<std::string, TSubObjectGetter> fSubObjects;
};

// The classes the reader can create by name. Registration is idempotent.
void RegisterClass(const TClassInfo& info);
const TClassInfo* FindClassInfo(const std::string& name);

// Every class with published properties declares these; ClassName answers the dynamic class.
#define P1_DECLARE_CLASS()                       \
 public:                                         \
  static const TClassInfo& StaticClassInfo();    \
  const TClassInfo& ClassInfo() const override { \
    return StaticClassInfo();                    \
  }                                              \
                                                 \
 private:

class TPersistent {
 public:
  virtual ~TPersistent() = default;
  static const TClassInfo& StaticClassInfo();
  virtual const TClassInfo& ClassInfo() const { return StaticClassInfo(); }
  std::string ClassName() const { return ClassInfo().Name(); }
  bool InheritsFrom(const TClassInfo& info) const { return ClassInfo().InheritsFrom(info); }

  // Copies the source's state; a source of another kind asks the source's AssignTo, and when
  // neither knows the other EConvertError "Cannot assign a <source> to a <target>" is raised.
  virtual void Assign(const TPersistent& source);
  virtual TPersistent* GetOwner() const { return nullptr; }

 protected:
  virtual void AssignTo(TPersistent& target) const;
};

// A handler bound to a form's method, kept by name for the reader.
class THandlerTable {
 public:
  template <typename Fn>
  void Add(const std::string& name, Fn fn) {
    fHandlers[name] = std::move(fn);
  }
  // Publishes a method of the object under its name, as a std::function of its own parameters.
  template <typename Obj, typename... Args>
  void Add(const std::string& name, Obj* object, void (Obj::*method)(Args...)) {
    fHandlers[name] = std::function<void(Args...)>(
        [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
  }
  const std::any* Find(const std::string& name) const;

 private:
  std::map<std::string, std::any> fHandlers;
};

class TComponent : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return fOwner; }
  TPersistent* GetOwner() const override { return fOwner; }
  int ComponentCount() const { return static_cast<int>(fComponents.size()); }
  TComponent* Components(int index) const {
    return fComponents.at(static_cast<std::size_t>(index));
  }
  TComponent* FindComponent(const std::string& name) const;
  void InsertComponent(TComponent* component);
  void RemoveComponent(TComponent* component);

  const std::string& Name() const { return fName; }
  // Refuses a name that is not an identifier or that another component of the owner has
  // (EComponentError); the empty name is always allowed.
  virtual void SetName(const std::string& name);
  std::intptr_t Tag() const { return fTag; }
  void SetTag(std::intptr_t tag) { fTag = tag; }

  TComponentState ComponentState() const { return fState; }
  void SetDesigning(bool on);
  // The reader's entry points: loading covers the whole read, reading the setters.
  void BeginLoading() { fState |= csLoading | csReading; }
  void EndReading() { fState &= ~csReading; }
  void EndLoading();

  // Asks `component` to tell this one (Notification opRemove) when it is destroyed.
  void FreeNotification(TComponent* component);
  void RemoveFreeNotification(TComponent* component);

  // Handlers published by this component for the reader's event bindings (the form's methods).
  THandlerTable& Handlers() { return fHandlers; }
  const THandlerTable& Handlers() const { return fHandlers; }

  // Frees the owned components (last inserted first) and marks csDestroying first.
  void DestroyComponents();

  // The reader found this component nested inside `parent` in form data: a control becomes a
  // child control of a windowed parent, a menu item an entry of its parent item or menu. The
  // default keeps the component owned only.
  virtual void SetParentComponent(TComponent* parent) {}

 protected:
  // Runs once the whole form data has been read; the default clears csLoading.
  virtual void Loaded();
  virtual void Notification(TComponent* component, TOperation operation);
  friend class TFormReader;

 private:
  void Insert(TComponent* component);
  void Remove(TComponent* component);

  TComponent* fOwner = nullptr;
  std::vector<TComponent*> fComponents;
  std::vector<TComponent*> fFreeNotifies;
  std::string fName;
  std::intptr_t fTag = 0;
  TComponentState fState = 0;
  THandlerTable fHandlers;
};

P1_DECLARE_EXCEPTION(EComponentError, Exception);
P1_DECLARE_EXCEPTION(EListError, Exception);

class TCollection;

class TCollectionItem : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TCollectionItem(TCollection* collection);
  ~TCollectionItem() override;
  TCollection* Collection() const { return fCollection; }
  int Index() const;
  TPersistent* GetOwner() const override;

 protected:
  // Tells the collection that the item's state changed (the collection's Update runs).
  void Changed();

 private:
  friend class TCollection;
  TCollection* fCollection;
};

// An owned list of items of one class; the owner (a control) hears of changes through Update.
class TCollection : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  using TItemFactory = std::function<std::unique_ptr<TCollectionItem>(TCollection*)>;
  TCollection(TPersistent* owner, TItemFactory factory);
  ~TCollection() override;

  int Count() const { return static_cast<int>(fItems.size()); }
  TCollectionItem* Items(int index) const {
    return fItems.at(static_cast<std::size_t>(index)).get();
  }
  TCollectionItem* Add();
  void Delete(int index);
  void Clear();
  TPersistent* GetOwner() const override { return fOwner; }
  void BeginUpdate() { ++fUpdateCount; }
  void EndUpdate();
  void Assign(const TPersistent& source) override;

  std::function<void(TCollectionItem*)> OnUpdate;  // null item: the whole collection changed

 protected:
  virtual void Update(TCollectionItem* item);
  friend class TCollectionItem;

 private:
  void Changed(TCollectionItem* item);
  TPersistent* fOwner;
  TItemFactory fFactory;
  std::vector<std::unique_ptr<TCollectionItem>> fItems;
  int fUpdateCount = 0;
};
