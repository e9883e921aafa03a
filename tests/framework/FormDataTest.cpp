/*
 * Tests of the form-data text reader and writer: a sample form read into its tree of objects,
 * properties and nested values, each value kind, exact error messages with line numbers, the
 * nesting limit, and writing a tree back to text that reads to an equal tree. Two helpers wrap one
 * value in a minimal object or turn a parse failure into its message.
 */
#include "framework/FormData.h"

#include <gtest/gtest.h>

#include "framework/Exceptions.h"

namespace {

const char* const kForm = R"(object Form1: TForm1
  Left = 192
  Caption = 'Strobix V1.0 By QUARNELL'
  Font.Style = [fsBold, fsItalic]
  OnCreate = FormCreate   // event binding by handler name
  Panels = <
    item
      Width = 220
    end
    item
      Text = 'two'
      Width = 160
    end>
  object skGroupBox1: TskGroupBox
    Caption = 'Main Interface:'
    object Button1: TButton [3]
      OnClick = Button1Click
      FocusControl = skGroupBox1.Edit1
    end
  end
  inline Frame: TFrame2
  end
end
)";

TFormValue ValueOf(const std::string& text) {
  // Wraps the value as property P of a one-object text so any value kind can be parsed alone; a
  // value spanning lines shifts only line numbers.
  const TFormObject object = ParseFormData("object A: TA\n  P = " + text + "\nend\n");
  EXPECT_EQ(object.Properties.size(), 1u) << text;
  return object.Properties.empty() ? TFormValue{} : object.Properties[0].Value;
}

std::string ErrorOf(const std::string& text) {
  try {
    ParseFormData(text);
  } catch (const EParserError& e) {
    return e.Message();
  }
  return "(accepted)";
}

}  // namespace

TEST(FormDataTest, ReadsComponentsPropertiesAndChildrenInOrder) {
  const TFormObject form = ParseFormData(kForm);
  EXPECT_EQ(form.Name, "Form1");
  EXPECT_EQ(form.ClassName, "TForm1");
  // Five properties: Left, Caption, Font.Style, OnCreate and Panels; a dotted name stays one
  // property.
  ASSERT_EQ(form.Properties.size(), 5u);
  EXPECT_EQ(form.Properties[0].Name, "Left");
  EXPECT_EQ(form.Properties[0].Value.Integer, 192);
  EXPECT_EQ(form.Properties[3].Name, "OnCreate");
  EXPECT_EQ(form.Properties[3].Value.Kind, TFormValueKind::kIdentifier);
  EXPECT_EQ(form.Properties[3].Value.Text, "FormCreate");
  EXPECT_EQ(form.Properties[3].Line, 5);
  const TFormValue& panels = form.Properties[4].Value;
  ASSERT_EQ(panels.Kind, TFormValueKind::kCollection);
  ASSERT_EQ(panels.CollectionItems.size(), 2u);
  EXPECT_EQ(panels.CollectionItems[1].Properties[1].Value.Integer, 160);
  EXPECT_EQ(panels.CollectionItems[1].Line, 10);

  ASSERT_EQ(form.Children.size(), 2u);
  const TFormObject& group = form.Children[0];
  EXPECT_EQ(group.Name, "skGroupBox1");
  ASSERT_EQ(group.Children.size(), 1u);
  const TFormObject& button = group.Children[0];
  EXPECT_EQ(button.Index, 3);
  EXPECT_EQ(button.Line, 16);
  EXPECT_EQ(button.Properties[1].Value.Text, "skGroupBox1.Edit1") << "a component reference";
  EXPECT_EQ(form.Children[1].Kind, TFormObjectKind::kInline);
  EXPECT_EQ(form.Children[1].Name, "Frame");

  // Keywords match without case, the name and colon may be left out, and no line breaks are needed
  // between tokens.
  const TFormObject anonymous = ParseFormData("INHERITED TFrame2 End");
  EXPECT_EQ(anonymous.Kind, TFormObjectKind::kInherited);
  EXPECT_EQ(anonymous.Name, "");
  EXPECT_EQ(anonymous.ClassName, "TFrame2");
}

TEST(FormDataTest, ReadsEveryKindOfValue) {
  using K = TFormValueKind;
  // Each case pins kind, integer and bytes: hex past INT64_MAX wraps to the same 64-bit pattern
  // ($FFFFFFFFFFFFFFFF is -1) while decimal must fit, #n codes and quoted parts join into one
  // string, and binary hex may mix case and whitespace.
  struct Case {
    const char* text;
    K kind;
    std::int64_t integer;
    std::string bytes;
  } cases[] = {
      {"-12", K::kInteger, -12, ""},
      {"+7", K::kInteger, 7, ""},
      {"$FF", K::kInteger, 255, ""},
      {"-$10", K::kInteger, -16, ""},
      {"$FFFFFFFFFFFFFFFF", K::kInteger, -1, ""},
      {"-9223372036854775808", K::kInteger, INT64_MIN, ""},
      {"9223372036854775807", K::kInteger, INT64_MAX, ""},
      {"'plain'", K::kString, 0, "plain"},
      {"''", K::kString, 0, ""},
      {"'it''s'", K::kString, 0, "it's"},
      {"'a'#13#10'b'", K::kString, 0, "a\r\nb"},
      {"#65#$42'C'", K::kString, 0, "ABC"},
      {"'one' +\n    ' two' + #33", K::kString, 0, "one two!"},
      {"'\xC3\xA4'", K::kString, 0, "\xC3\xA4"},
      {"clBtnFace", K::kIdentifier, 0, "clBtnFace"},
      {"Owner.Panel.Edit1", K::kIdentifier, 0, "Owner.Panel.Edit1"},
      {"{}", K::kBinary, 0, ""},
      {"{\n  0A0b\n  FF 00}", K::kBinary, 0, std::string("\x0A\x0B\xFF\x00", 4)},
  };
  for (const Case& c : cases) {
    const TFormValue v = ValueOf(c.text);
    EXPECT_EQ(v.Kind, c.kind) << c.text;
    EXPECT_EQ(v.Integer, c.integer) << c.text;
    EXPECT_EQ(v.Text, c.bytes) << c.text;
  }
  EXPECT_DOUBLE_EQ(ValueOf("1.5").Float, 1.5);
  EXPECT_DOUBLE_EQ(ValueOf("-2.5E-3").Float, -0.0025);
  // An exponent alone makes a float, even when the value is whole.
  EXPECT_EQ(ValueOf("1E3").Kind, K::kFloat);
  EXPECT_EQ(ValueOf("[]").Elements, std::vector<std::string>{});
  EXPECT_EQ(ValueOf("[akLeft, akTop,akRight]").Elements,
            (std::vector<std::string>{"akLeft", "akTop", "akRight"}));
  // Numeric set elements are kept as decimal text, so $A becomes "10".
  EXPECT_EQ(ValueOf("[1, $A]").Elements, (std::vector<std::string>{"1", "10"}));
  // Parenthesised lists hold any values separated by whitespace, nested lists and sets included.
  const TFormValue list = ValueOf("(\n 'a'\n 2 (x) [b])");
  ASSERT_EQ(list.Items.size(), 4u);
  EXPECT_EQ(list.Items[2].Items[0].Text, "x");
  EXPECT_EQ(list.Items[3].Elements[0], "b");
  EXPECT_TRUE(ValueOf("<>").CollectionItems.empty());
}

TEST(FormDataTest, RefusesMalformedTextNamingTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "Line 1: \"object\" expected, found the end of the data"},
      {"thing A: TA end", "Line 1: \"object\" expected, found \"thing\""},
      {"object A: TA\n  Left = 1\n",
       "Line 3: property, \"object\" or \"end\" expected, found the end of the data"},
      {"object A: TA\n  Left 1\nend", "Line 2: \"=\" expected, found a number"},
      {"object A: TA\n  Left =\nend", "Line 3: value expected, found \"end\""},
      {"object A: TA\n  Object = 1\nend", "Line 2: component name or class expected, found \"=\""},
      {"object A: TA\n  S = [end]\nend", "Line 2: set element expected, found \"end\""},
      {"object A: TA\nend\nextra", "Line 3: end of data expected after the last \"end\""},
      {"object A:\nend", "Line 2: class name expected, found \"end\""},
      {"object A: TA [x]\nend", "Line 1: component index expected, found \"x\""},
      {"object A: TA\n  S = 'open\nend", "Line 2: unterminated string"},
      {"object A: TA\n  S = #\nend", "Line 2: character code expected after \"#\""},
      {"object A: TA\n  S = #256\nend", "Line 2: character code above 255"},
      {"object A: TA\n  S = 'a' + 1\nend", "Line 2: string expected after \"+\", found a number"},
      {"object A: TA\n  B = {0A\n 0}\nend", "Line 3: odd number of hex digits in binary data"},
      {"object A: TA\n  B = {0G}\nend", "Line 2: hex digit expected in binary data, found \"G\""},
      {"object A: TA\n  B = {00", "Line 2: unterminated binary data"},
      {"object A: TA\n  B = {00\nend", "Line 3: hex digit expected in binary data, found \"n\""},
      {"object A: TA\n  N = 9223372036854775808\nend", "Line 2: number out of range"},
      {"object A: TA\n  N = 99999999999999999999\nend", "Line 2: number out of range"},
      {"object A: TA\n  N = $1FFFFFFFFFFFFFFFF\nend", "Line 2: number out of range"},
      {"object A: TA\n  N = 1E999\nend", "Line 2: number out of range"},
      {"object A: TA\n  N = 12ab\nend", "Line 2: malformed number"},
      {"object A: TA\n  N = -x\nend", "Line 2: number expected after the sign, found \"x\""},
      {"object A: TA\n  N = [a b]\nend", "Line 2: \",\" expected, found \"b\""},
      {"object A: TA\n  N = [a,]\nend", "Line 2: set element expected, found \"]\""},
      {"object A: TA\n  N = ('a'", "Line 2: \")\" expected, found the end of the data"},
      {"object A: TA\n  N = ('a'\nend", "Line 3: value expected, found \"end\""},
      {"object A: TA\n  N = <\n  thing\n  end>\nend",
       "Line 3: \"item\" or \">\" expected, found \"thing\""},
      {"object A: TA\n  N = <item 1 end>\nend",
       "Line 2: property or \"end\" expected, found a number"},
      {"object A: TA\n  P.= 1\nend", "Line 2: property name expected, found \"=\""},
      {"object A: TA\n  P = @\nend", "Line 2: unexpected character \"@\""},
      {"object A: TA\n  P = \x01\nend", "Line 2: unexpected character #1"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ErrorOf(c.text), c.message) << c.text;
}

TEST(FormDataTest, NestingIsBounded) {
  // Builds depth opening then depth closing parentheses as the value of one property.
  auto nested = [](int depth) {
    return "object A: TA\n  P = " + std::string(static_cast<std::size_t>(depth), '(') +
           std::string(static_cast<std::size_t>(depth), ')') + "\nend";
  };
  EXPECT_NO_THROW(ParseFormData(nested(kMaxFormDataDepth - 1)));
  // Far past the limit the reader stops with a parse error instead of reading on.
  EXPECT_EQ(ErrorOf(nested(100000)), "Line 2: nesting too deep");
  std::string objects;
  for (int i = 0; i < 1000; ++i)
    objects += "object A: TA\n";
  // Nested objects are bounded too; with one object per line the error's line shows which object
  // went past the bound.
  EXPECT_EQ(ErrorOf(objects), "Line 102: nesting too deep");
}

TEST(FormDataTest, WrittenTextReadsBackToTheSameTree) {
  TFormObject form = ParseFormData(kForm);
  form.Properties.push_back({"Odd", ValueOf("'quote '' and'#0#9#127'\xC3\xA4 end'"), 0});
  form.Properties.push_back({"Bytes", ValueOf("{00FF7F80}"), 0});
  form.Properties.push_back({"Min", ValueOf("-9223372036854775808"), 0});
  form.Properties.push_back({"Max", ValueOf("$FFFFFFFFFFFFFFFF"), 0});
  form.Properties.push_back({"Float", ValueOf("-1.0000000000000002"), 0});
  form.Properties.push_back({"Whole", ValueOf("3.0"), 0});
  form.Properties.push_back({"Tiny", ValueOf("4.9406564584124654E-324"), 0});
  form.Properties.push_back({"List", ValueOf("('a' (1 [x]) <item A = 1 end>)"), 0});
  // Line numbers differ between the original and the written text, so both trees drop them before
  // comparing.
  ClearFormDataLines(form);
  const std::string text = WriteFormData(form);
  TFormObject back = ParseFormData(text);
  ClearFormDataLines(back);
  EXPECT_TRUE(back == form) << text;
  // Writing is stable: the reread tree writes to the very same text.
  EXPECT_EQ(WriteFormData(back), text);
}
