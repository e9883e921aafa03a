// The registry services over the registry store file (platform/os/RegistryStore.h). Every call
// reads the store afresh, so changes made by another process (an installer, the registry tool)
// are seen at once; every change rewrites the store atomically.
//
// Port rule: a key opened with an access that includes any write right (KEY_ALL_ACCESS among
// them) needs a writable store; with a read-only store such an open fails with
// ERROR_ACCESS_DENIED, so callers that open for full access see the key as missing.
#pragma once

#include <cstdint>

#include "platform/os/OsTypes.h"
#include "platform/os/RegistryStore.h"

using os::REG_BINARY;
using os::REG_DWORD;
using os::REG_EXPAND_SZ;
using os::REG_MULTI_SZ;
using os::REG_NONE;
using os::REG_SZ;

inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(std::uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(std::uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(std::uintptr_t{0x80000002});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(std::uintptr_t{0x80000003});
inline HKEY const HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(std::uintptr_t{0x80000005});

constexpr DWORD KEY_QUERY_VALUE = 0x0001;
constexpr DWORD KEY_SET_VALUE = 0x0002;
constexpr DWORD KEY_CREATE_SUB_KEY = 0x0004;
constexpr DWORD KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr DWORD KEY_NOTIFY = 0x0010;
constexpr DWORD KEY_CREATE_LINK = 0x0020;
constexpr DWORD KEY_READ = 0x20019;
constexpr DWORD KEY_WRITE = 0x20006;
constexpr DWORD KEY_ALL_ACCESS = 0xF003F;

constexpr LONG ERROR_BADDB = 1009;
constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Opens an existing key below key (a root or an open key); never creates it. Separators at the
// start or end of subKey are ignored. ERROR_FILE_NOT_FOUND when the key is missing,
// ERROR_ACCESS_DENIED as described above, ERROR_BADDB when the store cannot be read.
LONG RegOpenKeyExA(HKEY key, const char* subKey, DWORD options, DWORD samDesired, HKEY* result);
// Opens or creates a key; needs a writable store and a parent opened with KEY_CREATE_SUB_KEY.
// A name with a line break or "]" is refused with ERROR_INVALID_PARAMETER (the store's text
// format could not hold it). disposition may be null.
LONG RegCreateKeyExA(HKEY key, const char* subKey, DWORD samDesired, HKEY* result,
                     DWORD* disposition);
// Reads a value. With data null only the type and size are reported; a buffer that is too small
// gives ERROR_MORE_DATA with *dataSize set to the size needed.
LONG RegQueryValueExA(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, BYTE* data,
                      DWORD* dataSize);
// Writes a value; the key must have been opened with KEY_SET_VALUE. A value name with a line
// break is refused with ERROR_INVALID_PARAMETER.
LONG RegSetValueExA(HKEY key, const char* valueName, DWORD reserved, DWORD type, const BYTE* data,
                    DWORD dataSize);
LONG RegDeleteValueA(HKEY key, const char* valueName);
// Deletes a key below key together with its subkeys.
LONG RegDeleteKeyA(HKEY key, const char* subKey);
LONG RegCloseKey(HKEY key);
