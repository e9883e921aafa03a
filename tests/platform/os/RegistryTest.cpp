/*
 * Tests the Win32-style registry calls against a file store named by PROJECT1_REGISTRY. Each test
 * gets a fresh store path inside its own temporary folder. Writes create the file and its folder
 * with owner-only access, and each query sees the file's current contents. A store that does not
 * parse is reported as ERROR_BADDB and left unchanged.
 */
#include "platform/os/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>

#include "tests/platform/os/TempDir.h"

namespace {

// Members are built in declaration order: dir first, then store inside it (its nested folder not
// yet made), then env pointing at store.
class RegistryTest : public ::testing::Test {
 protected:
  TTempDir dir{"p1-reg"};
  std::string store = dir / "nested/registry.reg";
  TScopedEnv env{"PROJECT1_REGISTRY", store.c_str()};

  // Writes Version under HKLM\SOFTWARE\VideoLAN\VLC as REG_SZ; the size passed counts the NUL, as
  // later queries report it.
  void SetVersion(const char* text) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\VideoLAN\\VLC", KEY_ALL_ACCESS, &key,
                              nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, "Version", 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                             static_cast<DWORD>(std::strlen(text) + 1)),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
};

}  // namespace

TEST_F(RegistryTest, WritesCreateTheStoreAndReadsFindItWithoutRegardToCase) {
  HKEY key = nullptr;
  // Leading and trailing backslashes in the subkey are accepted. Before any write there is no
  // store file, so the key is not found.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\SOFTWARE\\VideoLAN\\VLC\\", 0, KEY_READ, &key),
            ERROR_FILE_NOT_FOUND)
      << "no store yet";
  SetVersion("0.8.6b");
  struct stat st {};
  ASSERT_EQ(stat(store.c_str(), &st), 0) << "the store and its folder were created";
  // The created store is readable and writable by its owner only.
  EXPECT_EQ(st.st_mode & 0777, 0600u);

  ASSERT_EQ(
      RegOpenKeyExA(HKEY_LOCAL_MACHINE, "\\software\\videolan\\vlc\\", 0, KEY_ALL_ACCESS, &key),
      ERROR_SUCCESS);
  DWORD type = 0, size = 0;
  // A null data pointer asks only for type and size: 0.8.6b plus its NUL is 7.
  ASSERT_EQ(RegQueryValueExA(key, "VERSION", nullptr, &type, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(size, 7u) << "the size includes the terminating NUL";
  char small[3];
  DWORD smallSize = sizeof small;
  // A 3-byte buffer gets ERROR_MORE_DATA, and the needed size, 7, is written back into smallSize.
  EXPECT_EQ(
      RegQueryValueExA(key, "Version", nullptr, &type, reinterpret_cast<BYTE*>(small), &smallSize),
      ERROR_MORE_DATA);
  EXPECT_EQ(smallSize, 7u);
  char text[16] = {};
  DWORD textSize = sizeof text;
  ASSERT_EQ(
      RegQueryValueExA(key, "Version", nullptr, &type, reinterpret_cast<BYTE*>(text), &textSize),
      ERROR_SUCCESS);
  EXPECT_STREQ(text, "0.8.6b");
  EXPECT_EQ(RegQueryValueExA(key, "Missing", nullptr, &type, nullptr, &size), ERROR_FILE_NOT_FOUND);

  // Another process changes the store; the open key sees the new value at once.
  WriteTextFile(store,
                "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\VideoLAN\\VLC]\n\"Version\"=\"0.9\"\n",
                0600);
  // The size must be reset, because the previous query overwrote textSize with the value's length.
  textSize = sizeof text;
  ASSERT_EQ(
      RegQueryValueExA(key, "Version", nullptr, &type, reinterpret_cast<BYTE*>(text), &textSize),
      ERROR_SUCCESS);
  EXPECT_STREQ(text, "0.9");
  EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE) << "a closed handle is stale";
  EXPECT_EQ(RegQueryValueExA(key, "Version", nullptr, &type, nullptr, &size), ERROR_INVALID_HANDLE);
}

// With the store made read-only, opening with any write right fails with ERROR_ACCESS_DENIED while
// read rights still succeed. A key opened for reading also refuses writes.
TEST_F(RegistryTest, FullAccessNeedsAWritableStore) {
  SetVersion("0.8.6b");
  ASSERT_EQ(chmod(store.c_str(), 0444), 0);
  struct Case {
    DWORD access;
    LONG result;
  } cases[] = {
      {KEY_ALL_ACCESS, ERROR_ACCESS_DENIED}, {KEY_WRITE, ERROR_ACCESS_DENIED},
      {KEY_SET_VALUE, ERROR_ACCESS_DENIED},  {KEY_READ, ERROR_SUCCESS},
      {KEY_QUERY_VALUE, ERROR_SUCCESS},
  };
  for (const Case& c : cases) {
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\VideoLAN\\VLC", 0, c.access, &key),
              c.result)
        << std::hex << c.access;
    if (key != nullptr)
      RegCloseKey(key);
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\VideoLAN\\VLC", 0, KEY_READ, &key),
            ERROR_SUCCESS);
  const BYTE data[] = "x";
  EXPECT_EQ(RegSetValueExA(key, "Version", 0, REG_SZ, data, 2), ERROR_ACCESS_DENIED)
      << "a key opened for reading cannot write";
  RegCloseKey(key);
}

// A newline in a value name or a ] in a key name cannot be expressed in REGEDIT4 text, so both are
// refused with ERROR_INVALID_PARAMETER.
TEST_F(RegistryTest, RefusesNamesTheStoreCannotHoldAndCorruptStores) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", KEY_ALL_ACCESS, &key, nullptr),
            ERROR_SUCCESS);
  const BYTE data[] = "x";
  EXPECT_EQ(RegSetValueExA(key, "two\nlines", 0, REG_SZ, data, 2), ERROR_INVALID_PARAMETER);
  HKEY sub = nullptr;
  EXPECT_EQ(RegCreateKeyExA(key, "bad]name", KEY_ALL_ACCESS, &sub, nullptr),
            ERROR_INVALID_PARAMETER);
  RegCloseKey(key);

  const std::string broken = "REGEDIT4\n[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n\"v\"=garbage\n";
  WriteTextFile(store, broken, 0600);
  // Opening and creating both report ERROR_BADDB once the store fails to parse.
  EXPECT_EQ(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\A", 0, KEY_READ, &key), ERROR_BADDB);
  EXPECT_EQ(RegCreateKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\B", KEY_ALL_ACCESS, &key, nullptr),
            ERROR_BADDB);
  EXPECT_EQ(ReadTextFile(store), broken) << "a store that cannot be read is never overwritten";
}
