// The text form of form data: the components of a window with their published properties, as a
// syntax tree. Building components from the tree is the component reader's business; this unit
// only reads and writes the text.
//
//   object Form1: TForm1                    a component: name, class (the name may be left out);
//     Caption = 'Strobix V1.0'              "inherited" and "inline" open one the same way
//     Left = -12                            integers: decimal or $hex, with a sign
//     Scale = 1.5E2                         numbers with a point or an exponent are floats
//     Font.Style = [fsBold, fsItalic]       sets of identifiers (or integers)
//     Color = clBtnFace                     identifiers: enumerations, colours, True/False,
//     OnClick = Button1Click                event handlers by method name,
//     FocusControl = Panel1.Edit1           and component references (dotted names)
//     Hint = 'it''s'#13#10'two lines' +     strings: '...' with '' for a quote, #n for a byte
//       ' and more'                         outside quotes, pieces joined directly or with "+"
//     Lines.Strings = ('a' 'b')             lists of values
//     Picture.Data = {0A 0b0C}              binary data in hex digits, blanks ignored
//     Panels = <                            collections of items
//       item
//         Width = 220
//       end>
//     object Button1: TButton [2]           children, with an optional index in brackets
//     end
//   end
//
// Keywords (object, inherited, inline, end, item) are matched without regard to case; "//"
// starts a comment that runs to the end of the line. A malformed text is refused with
// EParserError "Line <n>: <what was wrong>".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TFormProperty;

struct TFormCollectionItem {
  std::vector<TFormProperty> Properties;
  int Line = 0;
  friend bool operator==(const TFormCollectionItem&, const TFormCollectionItem&);
};

enum class TFormValueKind {
  kInteger,
  kFloat,
  kString,
  kIdentifier,
  kSet,
  kList,
  kBinary,
  kCollection
};

struct TFormValue {
  TFormValueKind Kind = TFormValueKind::kInteger;
  std::int64_t Integer = 0;
  double Float = 0;
  // kString: the bytes; kIdentifier: the (dotted) name; kBinary: the decoded bytes.
  std::string Text;
  std::vector<std::string> Elements;  // kSet, in written order
  std::vector<TFormValue> Items;      // kList
  std::vector<TFormCollectionItem> CollectionItems;
  int Line = 0;
  friend bool operator==(const TFormValue&, const TFormValue&);
};

struct TFormProperty {
  std::string Name;  // dotted for sub-object properties ("Font.Style")
  TFormValue Value;
  int Line = 0;
  friend bool operator==(const TFormProperty&, const TFormProperty&);
};

enum class TFormObjectKind { kObject, kInherited, kInline };

struct TFormObject {
  TFormObjectKind Kind = TFormObjectKind::kObject;
  std::string Name;  // may be empty
  std::string ClassName;
  int Index = -1;  // the "[n]" after the class, -1 when absent
  std::vector<TFormProperty> Properties;
  std::vector<TFormObject> Children;
  int Line = 0;
  friend bool operator==(const TFormObject&, const TFormObject&);
};

// Nesting of objects, items and values deeper than this is refused (it bounds the stack).
constexpr int kMaxFormDataDepth = 100;

// Reads one top-level object; only blanks and comments may follow it.
TFormObject ParseFormData(std::string_view text);
// Writes a tree so that ParseFormData gives it back (line numbers aside), two blanks of indent
// per level.
std::string WriteFormData(const TFormObject& root);
// The tree without line numbers, for comparing a parsed tree with a written one.
void ClearFormDataLines(TFormObject& root);
