/*
 * Wraps the registry calls around one current key handle and the path that leads to it below the
 * root. OpenKey resolves a name against the root or the current key through BaseKey and
 * JoinedPath, and it replaces the current key only after the store has opened the new one.
 * CloseKey releases the handle; SetRootKey and the destructor both run it. Every value read, write
 * and delete goes through the current key, and integers travel as four little-endian bytes
 * assembled by hand.
 */
#include "framework/TRegistry.h"

#include <vector>

#include "framework/Exceptions.h"

namespace {

// A leading backslash marks a path from the root; an empty key counts as relative.
bool IsAbsolute(const std::string& key) {
  return !key.empty() && key.front() == '\\';
}

}  // namespace

void TRegistry::SetRootKey(HKEY root) {
  // With the same root, the open key stays open because it still lies under that root.
  if (root == fRootKey)
    return;
  // The current key belongs to the old root; it is closed so that relative names no longer resolve
  // below it.
  CloseKey();
  fRootKey = root;
}

HKEY TRegistry::BaseKey(const std::string& key) const {
  // With no key open, relative names fall back to the root, so "Software" and "\Software" then
  // reach the same key.
  return IsAbsolute(key) || fCurrentKey == nullptr ? fRootKey : fCurrentKey;
}

std::string TRegistry::JoinedPath(const std::string& key) const {
  // For a current path "Software\App", the key "Sub" joins to "Software\App\Sub" before
  // normalizing, while "\Other" ignores the current path.
  if (IsAbsolute(key) || fCurrentKey == nullptr)
    return os::NormalizeKeyPath(key);
  return os::NormalizeKeyPath(fCurrentPath + "\\" + key);
}

bool TRegistry::OpenKey(const std::string& key, bool canCreate) {
  HKEY opened = nullptr;
  const std::string relative = os::NormalizeKeyPath(key);
  LONG result = ERROR_FILE_NOT_FOUND;
  // An empty path goes to the open call even when canCreate is set, so it opens the base key
  // itself rather than creating a subkey.
  if (!canCreate || relative.empty()) {
    result = RegOpenKeyExA(BaseKey(key), relative.c_str(), 0, fAccess, &opened);
  } else {
    result = RegCreateKeyExA(BaseKey(key), relative.c_str(), fAccess, &opened, nullptr);
  }
  if (result != ERROR_SUCCESS)
    return false;
  // The path is joined before CloseKey, which clears fCurrentKey and fCurrentPath; joined
  // afterwards, a relative key would join against the root instead.
  const std::string path = JoinedPath(key);
  CloseKey();
  fCurrentKey = opened;
  fCurrentPath = path;
  return true;
}

bool TRegistry::OpenKeyReadOnly(const std::string& key) {
  // Access is KEY_READ only for this open; it stays KEY_READ for later opens on success and is
  // restored on failure.
  const DWORD saved = fAccess;
  fAccess = KEY_READ;
  const bool opened = OpenKey(key, false);
  if (!opened)
    fAccess = saved;
  return opened;
}

void TRegistry::CloseKey() {
  // Calling this with no key open does nothing, which SetRootKey and the destructor rely on.
  if (fCurrentKey != nullptr)
    RegCloseKey(fCurrentKey);
  fCurrentKey = nullptr;
  fCurrentPath.clear();
}

bool TRegistry::KeyExists(const std::string& key) {
  HKEY probe = nullptr;
  const LONG result =
      RegOpenKeyExA(BaseKey(key), os::NormalizeKeyPath(key).c_str(), 0, KEY_QUERY_VALUE, &probe);
  if (result == ERROR_SUCCESS)
    RegCloseKey(probe);
  return result == ERROR_SUCCESS;
}

bool TRegistry::DeleteKey(const std::string& key) {
  // Resolves like OpenKey, but leaves the current key untouched.
  return RegDeleteKeyA(BaseKey(key), os::NormalizeKeyPath(key).c_str()) == ERROR_SUCCESS;
}

bool TRegistry::ValueExists(const std::string& name) const {
  // A value whose data is empty still exists, because its size is 0.
  return GetDataSize(name) >= 0;
}

int TRegistry::GetDataSize(const std::string& name) const {
  if (fCurrentKey == nullptr)
    return -1;
  DWORD size = 0;
  // The data buffer is null, so the call reports only the size.
  if (RegQueryValueExA(fCurrentKey, name.c_str(), nullptr, nullptr, nullptr, &size) !=
      ERROR_SUCCESS) {
    return -1;
  }
  return static_cast<int>(size);
}

TRegDataType TRegistry::GetDataType(const std::string& name) const {
  DWORD type = REG_NONE;
  if (fCurrentKey == nullptr || RegQueryValueExA(fCurrentKey, name.c_str(), nullptr, &type, nullptr,
                                                 nullptr) != ERROR_SUCCESS) {
    return rdUnknown;
  }
  // Other types, such as REG_MULTI_SZ, give rdUnknown.
  switch (type) {
    case REG_SZ:
      return rdString;
    case REG_EXPAND_SZ:
      return rdExpandString;
    case REG_DWORD:
      return rdInteger;
    case REG_BINARY:
      return rdBinary;
    default:
      return rdUnknown;
  }
}

std::string TRegistry::ReadString(const std::string& name) const {
  const int size = GetDataSize(name);
  // A missing value, no open key or empty data all end here with "".
  if (size <= 0)
    return {};
  std::vector<BYTE> data(static_cast<std::size_t>(size));
  DWORD type = REG_NONE;
  DWORD got = static_cast<DWORD>(size);
  // The value may change between the two queries; what the second one finds is what counts.
  const LONG result =
      RegQueryValueExA(fCurrentKey, name.c_str(), nullptr, &type, data.data(), &got);
  if (result == ERROR_FILE_NOT_FOUND)
    return {};
  // ERROR_MORE_DATA means the value grew after the size query; the text is then cut to the buffer.
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) {
    throw ERegistryException("Failed to get data for '" + name + "'");
  }
  if (type != REG_SZ && type != REG_EXPAND_SZ) {
    throw ERegistryException("Invalid data type for '" + name + "'");
  }
  // When the value grew from 10 to 16 bytes, got is 16 and length is clamped to 10.
  const std::size_t length = std::min<std::size_t>(got, data.size());
  std::string text(reinterpret_cast<const char*>(data.data()), length);
  // WriteString stores "abc" as the 4 bytes "abc\0"; cutting at the first NUL gives "abc".
  const std::size_t nul = text.find('\0');
  if (nul != std::string::npos)
    text.resize(nul);
  return text;
}

int TRegistry::ReadInteger(const std::string& name) const {
  DWORD type = REG_NONE;
  BYTE data[4] = {};
  DWORD size = sizeof data;
  const LONG result = fCurrentKey == nullptr ? ERROR_INVALID_HANDLE
                                             : RegQueryValueExA(fCurrentKey, name.c_str(), nullptr,
                                                                &type, data, &size);
  // A missing value and the absence of an open key both end here.
  if (result != ERROR_SUCCESS && result != ERROR_MORE_DATA) {
    throw ERegistryException("Failed to get data for '" + name + "'");
  }
  // A size other than 4 rejects both a REG_DWORD of another length and a larger value that
  // reported ERROR_MORE_DATA.
  if (type != REG_DWORD || size != 4)
    throw ERegistryException("Invalid data type for '" + name + "'");
  // Bytes FF FF FF FF give 0xFFFFFFFF, which reads back as -1.
  return static_cast<int>(static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                          (static_cast<DWORD>(data[2]) << 16) |
                          (static_cast<DWORD>(data[3]) << 24));
}

void TRegistry::WriteData(const std::string& name, DWORD type, const void* data, DWORD size) {
  if (fCurrentKey == nullptr ||
      RegSetValueExA(fCurrentKey, name.c_str(), 0, type, static_cast<const BYTE*>(data), size) !=
          ERROR_SUCCESS) {
    throw ERegistryException("Failed to set data for '" + name + "'");
  }
}

void TRegistry::WriteString(const std::string& name, const std::string& value) {
  // The + 1 stores the NUL that c_str provides, so "abc" takes 4 bytes.
  WriteData(name, REG_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void TRegistry::WriteExpandString(const std::string& name, const std::string& value) {
  WriteData(name, REG_EXPAND_SZ, value.c_str(), static_cast<DWORD>(value.size() + 1));
}

void TRegistry::WriteInteger(const std::string& name, int value) {
  const auto v = static_cast<DWORD>(value);
  // The bytes go low byte first whatever the host's byte order; -1 becomes FF FF FF FF.
  const BYTE data[4] = {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
                        static_cast<BYTE>(v >> 24)};
  WriteData(name, REG_DWORD, data, sizeof data);
}

bool TRegistry::DeleteValue(const std::string& name) {
  // Unlike the writes, this gives false instead of raising when no key is open.
  return fCurrentKey != nullptr && RegDeleteValueA(fCurrentKey, name.c_str()) == ERROR_SUCCESS;
}
