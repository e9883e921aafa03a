// Builds components from form data. The root component exists already (a form's constructor
// reads its own data); its children are created by class name in form order, each with the root
// as owner and the enclosing control as parent. Properties are set by published name while the
// components are csLoading and csReading; "OnX = Method" binds the root's handler of that name.
// Once everything is read, Loaded runs on every component, children before their root.
// Errors are raised as EReadError "Line <n>: <what was wrong>".
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/Classes.h"
#include "framework/FormData.h"
#include "platform/Types.h"

class TFormReader {
 public:
  explicit TFormReader(TComponent& root);
  // Reads the parsed tree into the root; the tree's class must be the root's class or an
  // ancestor's name.
  void Read(const TFormObject& tree);

  TComponent& Root() const { return fRoot; }
  // The root's handler of that name, or EReadError.
  const std::any& FindHandler(const std::string& name) const;
  // A component of the root by (dotted) name; null for "nil"; EReadError when unknown. References
  // to components that appear later in the data are resolved once the whole form is read.
  void ResolveLater(std::function<void()> fixup) { fFixups.push_back(std::move(fixup)); }
  TComponent* FindComponent(const std::string& name) const;
  // Sets properties on an object that is not a component (a collection item).
  void ReadProperties(TPersistent& target, const std::vector<TFormProperty>& properties);

 private:
  void ReadObject(const TFormObject& node, TComponent& component);
  void SetProperty(TPersistent& target, const TFormProperty& property);

  TComponent& fRoot;
  std::vector<TComponent*> fLoaded;
  std::vector<std::function<void()>> fFixups;
};

// Reads form data text into an existing root (parsing errors and reading errors alike are
// EReadError / EParserError "Line <n>: ...").
void ReadComponentFromText(TComponent& root, std::string_view text);

// Value conversions for property setters; a value of the wrong kind raises EReadError
// "Invalid property value".
namespace formvalue {
std::int64_t Integer(const TFormValue& v);
std::string String(const TFormValue& v);
bool Boolean(const TFormValue& v);
TColor Color(const TFormValue& v);
std::vector<std::string> Strings(const TFormValue& v);
int Enum(const TFormValue& v, std::initializer_list<std::pair<const char*, int>> names);
unsigned Set(const TFormValue& v, std::initializer_list<std::pair<const char*, unsigned>> names);
}  // namespace formvalue

// Registration helpers used by the classes' StaticClassInfo.
namespace publish {
template <typename T, typename Fn>
void Property(TClassInfo& info, const char* name, Fn apply) {
  info.AddProperty(name, [apply](TPersistent& o, const TFormValue& v, TFormReader& r) {
    apply(static_cast<T&>(o), v, r);
  });
}
template <typename T>
void Int(TClassInfo& info, const char* name, void (T::*setter)(int)) {
  Property<T>(info, name, [setter](T& o, const TFormValue& v, TFormReader&) {
    (o.*setter)(static_cast<int>(formvalue::Integer(v)));
  });
}
template <typename T>
void Str(TClassInfo& info, const char* name, void (T::*setter)(const std::string&)) {
  Property<T>(info, name, [setter](T& o, const TFormValue& v, TFormReader&) {
    (o.*setter)(formvalue::String(v));
  });
}
template <typename T>
void Bool(TClassInfo& info, const char* name, void (T::*setter)(bool)) {
  Property<T>(info, name, [setter](T& o, const TFormValue& v, TFormReader&) {
    (o.*setter)(formvalue::Boolean(v));
  });
}
template <typename T>
void Color(TClassInfo& info, const char* name, void (T::*setter)(TColor)) {
  Property<T>(info, name, [setter](T& o, const TFormValue& v, TFormReader&) {
    (o.*setter)(formvalue::Color(v));
  });
}
template <typename T, typename E>
void Enum(TClassInfo& info, const char* name, void (T::*setter)(E),
          std::initializer_list<std::pair<const char*, int>> names) {
  std::vector<std::pair<const char*, int>> table(names);
  Property<T>(info, name, [setter, table](T& o, const TFormValue& v, TFormReader&) {
    int value = -1;
    if (v.Kind == TFormValueKind::kIdentifier) {
      for (const auto& [n, e] : table) {
        if (std::string_view(n) == v.Text)
          value = e;
      }
    }
    if (value < 0)
      throw EReadError("Invalid property value");
    (o.*setter)(static_cast<E>(value));
  });
}
// An event: binds the root's handler named by the value, which must have the event's type.
template <typename T, typename Fn>
void Event(TClassInfo& info, const char* name, Fn T::*member) {
  Property<T>(info, name, [member](T& o, const TFormValue& v, TFormReader& r) {
    if (v.Kind != TFormValueKind::kIdentifier)
      throw EReadError("Invalid property value");
    const std::any& handler = r.FindHandler(v.Text);
    const Fn* fn = std::any_cast<Fn>(&handler);
    if (!fn)
      throw EReadError("Method " + v.Text + " does not match the event's parameters");
    o.*member = *fn;
  });
}
template <typename T, typename Sub>
void SubObject(TClassInfo& info, const char* name, Sub& (T::*getter)()) {
  info.AddSubObject(
      name, [getter](TPersistent& o) -> TPersistent* { return &(static_cast<T&>(o).*getter)(); });
}
}  // namespace publish
