/*
 * Tests os::TRegistryStore, an in-memory list of keys holding typed values, read from and written
 * to REGEDIT4 export text. Parse either fills the store or refuses with a line-numbered error and
 * leaves no keys. Serialize writes text that Parse reads back to the same keys and values.
 * FindKey, FindValue, SetValue and CreateKey match names without regard to case.
 */
#include "platform/os/RegistryStore.h"

#include <gtest/gtest.h>

namespace {

// Lets tables mix characters and numbers; each int is cut to its low byte.
std::vector<std::uint8_t> Bytes(std::initializer_list<int> values) {
  std::vector<std::uint8_t> out;
  for (int v : values)
    out.push_back(static_cast<std::uint8_t>(v));
  return out;
}

}  // namespace

// One text covers each form: a comment, quoted strings with escapes, @ for the default value,
// dword, hex continued on the next line, hex(2), empty hex, a value deleted with =-, and a [-key]
// line.
TEST(RegistryStoreTest, ParsesEveryValueFormOfTheExportFormat) {
  const std::string text =
      "REGEDIT4\r\n"
      "; a comment\r\n"
      "\r\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\r\n"
      "\"Version\"=\"0.8.6b\"\r\n"
      "@=\"default\"\r\n"
      "\"Quoted\"=\"say \\\"hi\\\" c:\\\\dir\"\r\n"
      "\"Count\"=dword:0000002A\r\n"
      "\"Blob\"=hex:01,02,\\\r\n"
      "  ff\r\n"
      "\"Expand\"=hex(2):25,41,25,00\r\n"
      "\"Empty\"=hex:\r\n"
      "\"Gone\"=\"x\"\r\n"
      "\"Gone\"=-\n"
      "; a comment ending in a backslash \\\n"
      "\"AfterComment\"=\"kept\"\n"
      "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Removed\\Sub]\n"
      "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\Removed]\n";
  os::TRegistryStore store;
  std::string error;
  ASSERT_TRUE(store.Parse(text, error)) << error;
  const os::TRegistryKey* key = store.FindKey("hkey_local_machine\\software\\videolan\\vlc\\");
  ASSERT_NE(key, nullptr) << "key paths are found without regard to case or end separator";

  // Strings keep their terminating NUL, so 0.8.6b is seven bytes. dword:0000002A is stored low
  // byte first as 2A 00 00 00, and hex(2) gives type REG_EXPAND_SZ.
  struct Expect {
    const char* name;
    DWORD type;
    std::vector<std::uint8_t> data;
  } expected[] = {
      {"VERSION", os::REG_SZ, Bytes({'0', '.', '8', '.', '6', 'b', 0})},
      {"", os::REG_SZ, Bytes({'d', 'e', 'f', 'a', 'u', 'l', 't', 0})},
      {"Count", os::REG_DWORD, Bytes({0x2a, 0, 0, 0})},
      {"Blob", os::REG_BINARY, Bytes({1, 2, 0xff})},
      {"Expand", os::REG_EXPAND_SZ, Bytes({'%', 'A', '%', 0})},
      {"Empty", os::REG_BINARY, {}},
  };
  for (const Expect& e : expected) {
    const os::TRegistryValue* v = os::TRegistryStore::FindValue(*key, e.name);
    ASSERT_NE(v, nullptr) << e.name;
    EXPECT_EQ(v->Type, e.type) << e.name;
    EXPECT_EQ(v->Data, e.data) << e.name;
  }
  const os::TRegistryValue* quoted = os::TRegistryStore::FindValue(*key, "Quoted");
  ASSERT_NE(quoted, nullptr);
  EXPECT_EQ(std::string(quoted->Data.begin(), quoted->Data.end() - 1), "say \"hi\" c:\\dir");
  // The "Gone"=- line removes the value set on the line above it.
  EXPECT_EQ(os::TRegistryStore::FindValue(*key, "Gone"), nullptr);
  EXPECT_NE(os::TRegistryStore::FindValue(*key, "AfterComment"), nullptr)
      << "comments do not continue";
  // The [-...\Removed] line also removes Sub, which was listed before it. A parent exists only up
  // to a separator, so SOFTWARE\Video is not a parent of SOFTWARE\VideoLAN.
  EXPECT_FALSE(store.KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Removed\\Sub"));
  EXPECT_TRUE(store.KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE")) << "a parent of a listed key exists";
  EXPECT_FALSE(store.KeyExists("HKEY_LOCAL_MACHINE\\SOFTWARE\\Video"))
      << "a name prefix is no parent";
}

TEST(RegistryStoreTest, RefusesMalformedTextNamingTheLine) {
  struct Case {
    const char* text;
    const char* error;
  } cases[] = {
      {"[HKEY_LOCAL_MACHINE\\A]\n", "line 1: not a registry file"},
      {"REGEDIT4\n\"v\"=\"x\"\n", "line 2: value outside a key"},
      {"REGEDIT4\n[HKEY_LOCAL_MACHINE\\A\n", "line 2: unterminated key name"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=dword:123456789\n", "line 3: malformed dword"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=dword:xyz\n", "line 3: malformed dword"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=hex:1,,2\n", "line 3: malformed hex data"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=hex:100\n", "line 3: malformed hex data"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=hex(zz):00\n", "line 3: malformed hex type"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=\"open\n", "line 3: malformed string"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=\"a\" junk\n", "line 3: malformed string"},
      {"REGEDIT4\n[HKLM\\A]\nv=\"a\"\n", "line 3: expected a value name"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\" \"a\"\n", "line 3: expected \"=\""},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=float:1\n", "line 3: unknown value type"},
      {"REGEDIT4\n[HKLM\\A]\n\"v\"=hex:01,\\\n02\n\n\"w\"=bad\n", "line 6: unknown value type"},
  };
  for (const Case& c : cases) {
    os::TRegistryStore store;
    std::string error;
    EXPECT_FALSE(store.Parse(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_TRUE(store.Keys().empty()) << "a refused store holds nothing";
  }
}

// These values stress the writer: quotes, backslashes and brackets in text, CR LF inside a string,
// a string without its NUL, a two-byte dword, 200 binary bytes and a multi-string. All must come
// back byte for byte.
TEST(RegistryStoreTest, SerializeAndParseRoundTripEveryValue) {
  os::TRegistryStore store;
  os::TRegistryKey& key = store.CreateKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Test");
  const std::string awkward = "a \"quote\", back\\slash; [brackets] = @";
  std::vector<os::TRegistryValue> values = {
      {"Text", os::REG_SZ, {}},
      {"MultiLine", os::REG_SZ, Bytes({'a', '\r', '\n', 'b', 0})},
      {"NoNul", os::REG_SZ, Bytes({'x', 'y'})},
      {"", os::REG_DWORD, Bytes({1, 2, 3, 4})},
      {"ShortDword", os::REG_DWORD, Bytes({1, 2})},
      {"Big", os::REG_BINARY, std::vector<std::uint8_t>(200, 0xAB)},
      {"Multi", os::REG_MULTI_SZ, Bytes({'a', 0, 'b', 0, 0})},
  };
  values[0].Data.assign(awkward.begin(), awkward.end());
  values[0].Data.push_back(0);
  for (const auto& v : values)
    os::TRegistryStore::SetValue(key, v);
  // A key with no values must still be written, since two keys are expected back.
  store.CreateKey("HKEY_CURRENT_USER\\Empty");

  os::TRegistryStore again;
  std::string error;
  const std::string text = store.Serialize();
  ASSERT_TRUE(again.Parse(text, error)) << error << "\n" << text;
  ASSERT_EQ(again.Keys().size(), 2u);
  const os::TRegistryKey* back = again.FindKey("HKEY_LOCAL_MACHINE\\SOFTWARE\\Test");
  ASSERT_NE(back, nullptr);
  ASSERT_EQ(back->Values.size(), values.size());
  for (const auto& v : values) {
    const os::TRegistryValue* got = os::TRegistryStore::FindValue(*back, v.Name);
    ASSERT_NE(got, nullptr) << v.Name;
    EXPECT_EQ(got->Type, v.Type) << v.Name;
    EXPECT_EQ(got->Data, v.Data) << v.Name;
  }
  // A NUL-ended plain string is written as one quoted string with only quotes and backslashes
  // escaped.
  EXPECT_NE(text.find("\"Text\"=\"a \\\"quote\\\", back\\\\slash; [brackets] = @\""),
            std::string::npos)
      << "plain strings stay readable";
}

// SetValue on a name differing only in case replaces type and data but keeps the first spelling.
// CreateKey returns the existing key for any spelling. DeleteKey on a parent removes the key below
// it.
TEST(RegistryStoreTest, SettingAValueReplacesItWhateverTheCase) {
  os::TRegistryStore store;
  os::TRegistryKey& key = store.CreateKey("HKLM\\A");
  os::TRegistryStore::SetValue(key, {"Version", os::REG_SZ, Bytes({'1', 0})});
  os::TRegistryStore::SetValue(key, {"VERSION", os::REG_DWORD, Bytes({2, 0, 0, 0})});
  ASSERT_EQ(key.Values.size(), 1u);
  EXPECT_EQ(key.Values[0].Name, "Version") << "the first spelling is kept";
  EXPECT_EQ(key.Values[0].Type, os::REG_DWORD);
  EXPECT_EQ(&store.CreateKey("hklm\\a"), &store.Keys()[0]);
  EXPECT_TRUE(store.DeleteKey("HKLM"));
  EXPECT_TRUE(store.Keys().empty());
}
