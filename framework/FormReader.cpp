/*
 * Turns a parsed form-data tree into live components. ReadComponentFromText parses the text, and
 * TFormReader::Read checks the tree's class against the root. ReadObject then walks the objects
 * depth-first, setting names, properties and children, and SetProperty resolves each property
 * name, dotted or not, to a published setter. Setters convert values through the formvalue
 * helpers, which raise EReadError for a value of the wrong kind; ReadObject and SetProperty add
 * the line to such errors. Reference fixups queued with ResolveLater run after the whole tree is
 * read. Then EndReading and Loaded are called on every component, in the order ReadObject recorded
 * them, each before its children.
 */
#include "framework/FormReader.h"

#include <algorithm>

#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "framework/StdCtrls.h"

namespace {

// Every error with a known position goes through here, giving messages of the form "Line <n>:
// ...". HasLine recognises that form later, so a nested error is not prefixed twice.
[[noreturn]] void Fail(int line, const std::string& what) {
  throw EReadError("Line " + std::to_string(line) + ": " + what);
}

// Case-insensitive comparison through tolower, with the chars cast to unsigned char first so
// negative values are valid input. Strings of different lengths never match.
bool SameText(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Whether a message already names its line (an error from a nested read).
bool HasLine(const std::string& message) {
  // rfind with position 0 only looks at the very start, so "Line " elsewhere in a message does not
  // count.
  return message.rfind("Line ", 0) == 0;
}

}  // namespace

namespace formvalue {

std::int64_t Integer(const TFormValue& v) {
  if (v.Kind != TFormValueKind::kInteger)
    throw EReadError("Invalid property value");
  return v.Integer;
}

std::string String(const TFormValue& v) {
  if (v.Kind != TFormValueKind::kString)
    throw EReadError("Invalid property value");
  return v.Text;
}

// Only the identifiers True and False are accepted, in any letter case; an integer such as 1 is
// refused.
bool Boolean(const TFormValue& v) {
  if (v.Kind == TFormValueKind::kIdentifier) {
    if (SameText(v.Text, "True"))
      return true;
    if (SameText(v.Text, "False"))
      return false;
  }
  throw EReadError("Invalid property value");
}

// An integer is used directly as the colour, e.g. Color = 255. An identifier such as clBtnFace
// goes through IdentToColor. Any other kind, or an unknown name, is refused.
TColor Color(const TFormValue& v) {
  if (v.Kind == TFormValueKind::kInteger)
    return static_cast<TColor>(v.Integer);
  TColor c = 0;
  if (v.Kind == TFormValueKind::kIdentifier && IdentToColor(v.Text, &c))
    return c;
  throw EReadError("Invalid property value");
}

// Every list item must itself be a string; the first item of another kind raises through String.
std::vector<std::string> Strings(const TFormValue& v) {
  if (v.Kind != TFormValueKind::kList)
    throw EReadError("Invalid property value");
  std::vector<std::string> out;
  for (const TFormValue& item : v.Items)
    out.push_back(String(item));
  return out;
}

// Names match case-sensitively, unlike the parser's keywords, and the first matching pair wins.
int Enum(const TFormValue& v, std::initializer_list<std::pair<const char*, int>> names) {
  if (v.Kind == TFormValueKind::kIdentifier) {
    for (const auto& [n, e] : names) {
      if (v.Text == n)
        return e;
    }
  }
  throw EReadError("Invalid property value");
}

// Each element ORs in the bit of every pair with that name, so [biSystemMenu, biHelp] gives
// biSystemMenu | biHelp and [] gives 0. An unknown element stops the read with its name in the
// message.
unsigned Set(const TFormValue& v, std::initializer_list<std::pair<const char*, unsigned>> names) {
  if (v.Kind != TFormValueKind::kSet)
    throw EReadError("Invalid property value");
  unsigned out = 0;
  for (const std::string& element : v.Elements) {
    bool found = false;
    for (const auto& [n, bit] : names) {
      if (element == n) {
        out |= bit;
        found = true;
      }
    }
    if (!found)
      throw EReadError("Invalid property value '" + element + "'");
  }
  return out;
}

}  // namespace formvalue

// Runs before any child class is looked up through FindClassInfo in ReadObject.
TFormReader::TFormReader(TComponent& root) : fRoot(root) {
  RegisterStandardClasses();
}

// Only handlers that the root lists under that exact name can be bound. An unknown name fails with
// the root's class name in the message.
const std::any& TFormReader::FindHandler(const std::string& name) const {
  const std::any* handler = fRoot.Handlers().Find(name);
  if (!handler)
    throw EReadError("Method " + name + " not found in " + fRoot.ClassName());
  return *handler;
}

// "nil" in any case gives null and the root's own name gives the root. Any other name must be
// found through the root's FindComponent.
TComponent* TFormReader::FindComponent(const std::string& name) const {
  if (SameText(name, "nil"))
    return nullptr;
  if (SameText(name, fRoot.Name()))
    return &fRoot;
  TComponent* c = fRoot.FindComponent(name);
  if (!c)
    throw EReadError("Invalid reference to " + name);
  return c;
}

void TFormReader::Read(const TFormObject& tree) {
  // The data's class names the root's class or one of its ancestors.
  bool matches = false;
  // Walks up the parent chain, so data written for a base class can be read into a derived root.
  // Data of a derived class cannot be read into its base.
  for (const TClassInfo* c = &fRoot.ClassInfo(); c; c = c->Parent()) {
    if (SameText(c->Name(), tree.ClassName))
      matches = true;
  }
  if (!matches)
    Fail(tree.Line,
         "Form data of class " + tree.ClassName + " cannot be read into " + fRoot.ClassName());
  // Fixups run only after the whole tree is read, so a reference may name a component that is
  // written later in the data.
  ReadObject(tree, fRoot);
  for (auto& fixup : fFixups)
    fixup();
  // Every component hears Loaded once the whole form is there, in reading order (parents
  // before their children).
  for (TComponent* c : fLoaded)
    c->EndReading();
  // EndReading runs on every component before any Loaded handler runs, so each Loaded sees all
  // components already out of reading.
  for (TComponent* c : fLoaded)
    c->Loaded();
}

void TFormReader::ReadObject(const TFormObject& node, TComponent& component) {
  component.BeginLoading();
  // Recorded here so that Read can finish components in reading order, each one before its
  // children.
  fLoaded.push_back(&component);
  if (!node.Name.empty()) {
    try {
      component.SetName(node.Name);
    } catch (const Exception& e) {
      // An error from SetName is raised again with this object's line.
      Fail(node.Line, e.Message());
    }
  }
  ReadProperties(component, node.Properties);
  for (const TFormObject& child : node.Children) {
    // For inherited or inline children, a component the root already finds by that name is reused
    // and its properties are overwritten. A plain object always gets a new instance.
    TComponent* existing =
        child.Kind != TFormObjectKind::kObject ? fRoot.FindComponent(child.Name) : nullptr;
    TComponent* made = existing;
    if (!made) {
      const TClassInfo* info = FindClassInfo(child.ClassName);
      if (!info || !info->Factory())
        Fail(child.Line, "Class " + child.ClassName + " not found");
      // New components are owned by the root, not by the enclosing component; the nesting only
      // sets the parent.
      made = info->Factory()(&fRoot);
      made->BeginLoading();
    }
    // Children of a control are its controls, of a menu its items; other components inside
    // stay owned only.
    made->SetParentComponent(&component);
    // The recursion follows the tree's nesting, which the parser limits to kMaxFormDataDepth.
    ReadObject(child, *made);
  }
}

void TFormReader::ReadProperties(TPersistent& target,
                                 const std::vector<TFormProperty>& properties) {
  for (const TFormProperty& p : properties)
    SetProperty(target, p);
}

void TFormReader::SetProperty(TPersistent& target, const TFormProperty& property) {
  TPersistent* object = &target;
  std::string name = property.Name;
  // "Font.Style": walk the sub-objects.
  for (std::size_t dot = name.find('.'); dot != std::string::npos; dot = name.find('.')) {
    const std::string head = name.substr(0, dot);
    const TSubObjectGetter* getter = object->ClassInfo().FindSubObject(head);
    if (!getter) {
      // A dotted binary property ("Picture.Data") may be published whole.
      if (object->ClassInfo().FindProperty(name))
        break;
      Fail(property.Line, "Property " + property.Name + " does not exist");
    }
    object = (*getter)(*object);
    name = name.substr(dot + 1);
  }
  const TPropertySetter* setter = object->ClassInfo().FindProperty(name);
  if (!setter)
    Fail(property.Line, "Property " + property.Name + " does not exist");
  try {
    (*setter)(*object, property.Value, *this);
  } catch (const Exception& e) {
    if (HasLine(e.Message()))
      throw;
    Fail(property.Line, "Error reading " + property.Name + ": " + e.Message());
  }
}

void ReadComponentFromText(TComponent& root, std::string_view text) {
  TFormObject tree;
  try {
    tree = ParseFormData(text);
  } catch (const EParserError& e) {
    // The parser's message, which already carries its line, is kept, so callers only need to catch
    // EReadError.
    throw EReadError(e.Message());
  }
  TFormReader reader(root);
  reader.Read(tree);
}
