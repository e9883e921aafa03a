/*
 * Provides the registry key calls over a file-backed os::TRegistryStore kept at
 * os::RegistryStorePath. Every call loads the whole store, and calls that change it save it back;
 * no store contents outlive a call. The one shared state is the handle table, guarded by gMutex,
 * which maps each handle number to a normalized key path and the access it was opened with. The
 * fixed root handles resolve through RootName and carry KEY_ALL_ACCESS. Handles come from
 * RegOpenKeyExA or RegCreateKeyExA and stay in the table until RegCloseKey.
 */
#include "platform/os/Registry.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

namespace {

// If samDesired asks for any of these rights, RegOpenKeyExA also needs the store file to be
// writable.
constexpr DWORD kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK |
                               0x00010000 /* DELETE */ | 0x00040000 /* WRITE_DAC */ |
                               0x00080000 /* WRITE_OWNER */;

struct OpenKey {
  std::string path;
  DWORD access = 0;
};

// Open keys by handle value. Handles are small numbers that never meet the roots'.
std::mutex gMutex;
std::map<std::uintptr_t, OpenKey> gKeys;
// The counter only increases, so the number of a closed handle is not handed out again.
std::uintptr_t gNextHandle = 1;

const char* RootName(HKEY key) {
  switch (reinterpret_cast<std::uintptr_t>(key)) {
    case 0x80000000:
      return "HKEY_CLASSES_ROOT";
    case 0x80000001:
      return "HKEY_CURRENT_USER";
    case 0x80000002:
      return "HKEY_LOCAL_MACHINE";
    case 0x80000003:
      return "HKEY_USERS";
    case 0x80000005:
      return "HKEY_CURRENT_CONFIG";
    default:
      return nullptr;
  }
}

// The full path of subKey below key; false for an unknown handle.
bool FullPath(HKEY key, const char* subKey, std::string& path, DWORD* access = nullptr) {
  std::string base;
  // A root handle grants full access. A table handle copies its path and access under the lock,
  // and the lock is released before the path is normalized.
  if (const char* root = RootName(key)) {
    base = root;
    if (access != nullptr)
      *access = KEY_ALL_ACCESS;
  } else {
    std::lock_guard lock(gMutex);
    const auto it = gKeys.find(reinterpret_cast<std::uintptr_t>(key));
    if (it == gKeys.end())
      return false;
    base = it->second.path;
    if (access != nullptr)
      *access = it->second.access;
  }
  // A null subKey is joined as an empty string, so the path refers to key itself.
  path = os::NormalizeKeyPath(base + "\\" + (subKey != nullptr ? subKey : ""));
  return true;
}

// Records samDesired exactly as passed; later calls check their rights against this value.
HKEY NewHandle(std::string path, DWORD access) {
  std::lock_guard lock(gMutex);
  const std::uintptr_t id = gNextHandle++;
  gKeys.emplace(id, OpenKey{std::move(path), access});
  return reinterpret_cast<HKEY>(id);
}

// The parser's error text is dropped, and callers report every load failure as ERROR_BADDB.
bool LoadStore(os::TRegistryStore& store, const std::string& file) {
  std::string error;
  return store.Load(file, error);
}

// Names that the line-based store could not hold: a line break, or for keys a "]" that would end
// the key line early.
bool StorableName(const char* name, bool isKey) {
  // A null name is accepted because the callers pass it through as the empty default value name or
  // as no subkey.
  if (name == nullptr)
    return true;
  for (const char* p = name; *p != '\0'; ++p) {
    if (*p == '\r' || *p == '\n' || (isKey && *p == ']'))
      return false;
  }
  return true;
}

LONG SaveStore(const os::TRegistryStore& store, const std::string& file) {
  const int error = store.Save(file);
  if (error == 0)
    return ERROR_SUCCESS;
  // Only ENOSPC is told apart; every other save error reports as ERROR_ACCESS_DENIED.
  return error == ENOSPC ? ERROR_NOT_ENOUGH_MEMORY : ERROR_ACCESS_DENIED;
}

}  // namespace

LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD samDesired, HKEY* result) {
  if (result == nullptr)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::string path;
  if (!FullPath(key, subKey, path))
    return ERROR_INVALID_HANDLE;
  const std::string file = os::RegistryStorePath();
  os::TRegistryStore store;
  if (!LoadStore(store, file))
    return ERROR_BADDB;
  // Existence is checked before writability, so a missing key reports ERROR_FILE_NOT_FOUND even on
  // a read-only store.
  if (!store.KeyExists(path))
    return ERROR_FILE_NOT_FOUND;
  if ((samDesired & kWriteRights) != 0 && !os::RegistryStoreWritable(file)) {
    return ERROR_ACCESS_DENIED;
  }
  *result = NewHandle(std::move(path), samDesired);
  return ERROR_SUCCESS;
}

LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD samDesired, HKEY* result,
                     DWORD* disposition) {
  if (result == nullptr)
    return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::string path;
  DWORD parentAccess = 0;
  if (!FullPath(key, subKey, path, &parentAccess))
    return ERROR_INVALID_HANDLE;
  // The parent handle needs KEY_CREATE_SUB_KEY; roots have it through KEY_ALL_ACCESS.
  if ((parentAccess & KEY_CREATE_SUB_KEY) == 0)
    return ERROR_ACCESS_DENIED;
  if (!StorableName(subKey, true))
    return ERROR_INVALID_PARAMETER;
  const std::string file = os::RegistryStorePath();
  os::TRegistryStore store;
  if (!LoadStore(store, file))
    return ERROR_BADDB;
  const bool existed = store.KeyExists(path);
  // Writability is checked even when the key already exists, so opening an existing key this way
  // fails on a read-only store. The store is saved only when a key was added.
  if (!os::RegistryStoreWritable(file))
    return ERROR_ACCESS_DENIED;
  if (!existed) {
    store.CreateKey(path);
    if (const LONG error = SaveStore(store, file))
      return error;
  }
  if (disposition != nullptr)
    *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  *result = NewHandle(std::move(path), samDesired);
  return ERROR_SUCCESS;
}

LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize) {
  std::string path;
  DWORD access = 0;
  if (!FullPath(key, nullptr, path, &access))
    return ERROR_INVALID_HANDLE;
  if ((access & KEY_QUERY_VALUE) == 0)
    return ERROR_ACCESS_DENIED;
  // With data null, the call only reports the type and size. A missing key or value, including a
  // key deleted since the handle was opened, gives ERROR_FILE_NOT_FOUND.
  if (data != nullptr && dataSize == nullptr)
    return ERROR_INVALID_PARAMETER;
  os::TRegistryStore store;
  if (!LoadStore(store, os::RegistryStorePath()))
    return ERROR_BADDB;
  const os::TRegistryKey* found = store.FindKey(path);
  const os::TRegistryValue* value =
      found != nullptr
          ? os::TRegistryStore::FindValue(*found, valueName != nullptr ? valueName : "")
          : nullptr;
  if (value == nullptr)
    return ERROR_FILE_NOT_FOUND;
  if (type != nullptr)
    *type = value->Type;
  const DWORD size = static_cast<DWORD>(value->Data.size());
  // With 12 bytes stored and *dataSize of 8, nothing is copied, *dataSize becomes 12 and
  // ERROR_MORE_DATA is returned.
  if (data != nullptr && *dataSize < size) {
    *dataSize = size;
    return ERROR_MORE_DATA;
  }
  if (data != nullptr && size > 0)
    std::memcpy(data, value->Data.data(), size);
  if (dataSize != nullptr)
    *dataSize = size;
  return ERROR_SUCCESS;
}

LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize) {
  std::string path;
  DWORD access = 0;
  if (!FullPath(key, nullptr, path, &access))
    return ERROR_INVALID_HANDLE;
  if ((access & KEY_SET_VALUE) == 0)
    return ERROR_ACCESS_DENIED;
  if (data == nullptr && dataSize != 0)
    return ERROR_INVALID_PARAMETER;
  if (!StorableName(valueName, false))
    return ERROR_INVALID_PARAMETER;
  const std::string file = os::RegistryStorePath();
  os::TRegistryStore store;
  if (!LoadStore(store, file))
    return ERROR_BADDB;
  if (!os::RegistryStoreWritable(file))
    return ERROR_ACCESS_DENIED;
  os::TRegistryValue value;
  // A null name sets the default value; the reserved argument is not used.
  value.Name = valueName != nullptr ? valueName : "";
  value.Type = type;
  if (dataSize > 0)
    value.Data.assign(data, data + dataSize);
  os::TRegistryStore::SetValue(store.CreateKey(path), std::move(value));
  return SaveStore(store, file);
}

LONG RegDeleteValueA(HKEY key, const char* valueName) {
  std::string path;
  DWORD access = 0;
  if (!FullPath(key, nullptr, path, &access))
    return ERROR_INVALID_HANDLE;
  if ((access & KEY_SET_VALUE) == 0)
    return ERROR_ACCESS_DENIED;
  const std::string file = os::RegistryStorePath();
  os::TRegistryStore store;
  if (!LoadStore(store, file))
    return ERROR_BADDB;
  // The key is found first so that a missing key reports ERROR_FILE_NOT_FOUND. Writability is
  // checked only once the value has been removed from the loaded copy, so a missing value reports
  // ERROR_FILE_NOT_FOUND even on a read-only store.
  const os::TRegistryKey* found = store.FindKey(path);
  if (found == nullptr)
    return ERROR_FILE_NOT_FOUND;
  if (!os::TRegistryStore::DeleteValue(store.CreateKey(path),
                                       valueName != nullptr ? valueName : "")) {
    return ERROR_FILE_NOT_FOUND;
  }
  if (!os::RegistryStoreWritable(file))
    return ERROR_ACCESS_DENIED;
  return SaveStore(store, file);
}

LONG RegDeleteKeyA(HKEY key, const char* subKey) {
  std::string path;
  if (!FullPath(key, subKey, path))
    return ERROR_INVALID_HANDLE;
  // Deletion needs a non-empty subKey, so a handle cannot delete its own key; the handle's access
  // is not checked here.
  if (subKey == nullptr || os::NormalizeKeyPath(subKey).empty())
    return ERROR_ACCESS_DENIED;
  const std::string file = os::RegistryStorePath();
  os::TRegistryStore store;
  if (!LoadStore(store, file))
    return ERROR_BADDB;
  if (!store.DeleteKey(path))
    return ERROR_FILE_NOT_FOUND;
  if (!os::RegistryStoreWritable(file))
    return ERROR_ACCESS_DENIED;
  return SaveStore(store, file);
}

LONG RegCloseKey(HKEY key) {
  // Roots are not in the table and always close successfully. Closing a handle twice returns
  // ERROR_INVALID_HANDLE, because the second erase removes nothing.
  if (RootName(key) != nullptr)
    return ERROR_SUCCESS;
  std::lock_guard lock(gMutex);
  return gKeys.erase(reinterpret_cast<std::uintptr_t>(key)) == 1 ? ERROR_SUCCESS
                                                                 : ERROR_INVALID_HANDLE;
}
