// The registry store: one text file in the registry export format (first line "REGEDIT4"), that
// stands in for the system registry. Keys are full paths that begin with the root's name
// ("HKEY_LOCAL_MACHINE\SOFTWARE\..."); key paths and value names are compared without regard to
// ASCII case and keep the spelling they were written with.
//
//   REGEDIT4
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Example]
//   "Text"="a \"quoted\" back\\slash"     REG_SZ
//   @="default value"                     the key's unnamed value
//   "Count"=dword:0000002a                REG_DWORD
//   "Blob"=hex:01,02,ff                   REG_BINARY; hex(N): any other type N, a trailing
//   "Path"=hex(2):25,00,00                "\" continues the byte list on the next line
//
// Lines beginning with ";" are comments; "[-key]" removes a key with its subkeys and "name"=-
// removes a value, as in an import file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Types.h"

namespace os {

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;
constexpr DWORD REG_MULTI_SZ = 7;

struct TRegistryValue {
  std::string Name;  // "" is the key's default value
  DWORD Type = REG_NONE;
  std::vector<std::uint8_t> Data;  // strings include their terminating NUL
};

struct TRegistryKey {
  std::string Path;
  std::vector<TRegistryValue> Values;
};

// Where the store lives: $PROJECT1_REGISTRY when set, else
// $XDG_CONFIG_HOME/project1/registry.reg, else $HOME/.config/project1/registry.reg.
std::string RegistryStorePath();

// Joins the parts of a key path separated by "\" without empty parts ("\A\\B\" -> "A\B").
std::string NormalizeKeyPath(const std::string& path);

class TRegistryStore {
 public:
  // Parses store text. On a malformed line returns false with a message naming the line.
  bool Parse(const std::string& text, std::string& error);
  std::string Serialize() const;

  // Loads the store file; a missing file is an empty store. False with a message when the file
  // cannot be read or is malformed.
  bool Load(const std::string& path, std::string& error);
  // Writes the store file atomically (mode 0600, never through a symbolic link), creating its
  // folder when missing. Returns 0 or an errno value.
  int Save(const std::string& path) const;

  // A key exists when it is listed or when a listed key lies below it.
  bool KeyExists(const std::string& path) const;
  const TRegistryKey* FindKey(const std::string& path) const;
  TRegistryKey& CreateKey(const std::string& path);
  // Removes the key and all keys below it; false when nothing was removed.
  bool DeleteKey(const std::string& path);

  static const TRegistryValue* FindValue(const TRegistryKey& key, const std::string& name);
  static void SetValue(TRegistryKey& key, TRegistryValue value);
  static bool DeleteValue(TRegistryKey& key, const std::string& name);

  const std::vector<TRegistryKey>& Keys() const { return fKeys; }

 private:
  TRegistryKey* FindKeyMutable(const std::string& path);

  std::vector<TRegistryKey> fKeys;
};

// Whether the store at path may be written: its folder can take a new file and, when the file
// exists, it is a regular file whose mode grants its owner write permission and that access()
// lets us write. The mode bits count for the superuser too, so a store made read-only by its
// mode is read-only for everyone.
bool RegistryStoreWritable(const std::string& path);

}  // namespace os
