// Access to the registry store through an open key, in the manner of the framework's registry
// helper. A new object works on HKEY_CURRENT_USER with full access (KEY_ALL_ACCESS); callers set
// RootKey and Access before opening. With full access a read-only store makes every key count
// as missing (see platform/os/Registry.h).
#pragma once

#include <string>

#include "platform/os/Registry.h"

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

class TRegistry {
 public:
  TRegistry() = default;
  explicit TRegistry(DWORD access) : fAccess(access) {}
  ~TRegistry() { CloseKey(); }
  TRegistry(const TRegistry&) = delete;
  TRegistry& operator=(const TRegistry&) = delete;

  HKEY RootKey() const { return fRootKey; }
  // Changing the root closes the current key.
  void SetRootKey(HKEY root);
  DWORD Access() const { return fAccess; }
  void SetAccess(DWORD access) { fAccess = access; }

  HKEY CurrentKey() const { return fCurrentKey; }
  // The current key's path below the root, without a leading separator.
  const std::string& CurrentPath() const { return fCurrentPath; }

  // Opens key: from the root when it begins with "\", else below the current key (or the root
  // when none is open). With canCreate false a missing key is not created. True when the key is
  // now the current key; on failure the previous current key stays open.
  bool OpenKey(const std::string& key, bool canCreate);
  bool OpenKeyReadOnly(const std::string& key);
  void CloseKey();
  bool KeyExists(const std::string& key);
  bool DeleteKey(const std::string& key);

  bool ValueExists(const std::string& name) const;
  // The size of the value's data in bytes, -1 when it is missing or no key is open.
  int GetDataSize(const std::string& name) const;
  TRegDataType GetDataType(const std::string& name) const;

  // The text of a string or expandable-string value up to its first NUL; "" when no key is
  // open or the value is missing or empty. Any other type raises ERegistryException
  // "Invalid data type for '<name>'".
  std::string ReadString(const std::string& name) const;
  // A REG_DWORD value; a missing value raises ERegistryException
  // "Failed to get data for '<name>'", another type "Invalid data type for '<name>'".
  int ReadInteger(const std::string& name) const;

  // Writes raise ERegistryException "Failed to set data for '<name>'" when the store refuses.
  void WriteString(const std::string& name, const std::string& value);
  void WriteExpandString(const std::string& name, const std::string& value);
  void WriteInteger(const std::string& name, int value);
  bool DeleteValue(const std::string& name);

 private:
  HKEY BaseKey(const std::string& key) const;
  std::string JoinedPath(const std::string& key) const;
  void WriteData(const std::string& name, DWORD type, const void* data, DWORD size);

  HKEY fRootKey = HKEY_CURRENT_USER;
  DWORD fAccess = KEY_ALL_ACCESS;
  HKEY fCurrentKey = nullptr;
  std::string fCurrentPath;
};
