// Handle types, error codes and access constants of the operating-system services that the
// program was written against (registry, shell, processes). Values are the classic ones, since
// callers compare with them.
#pragma once

#include <cstdint>

#include "platform/Types.h"

using HANDLE = void*;
using HINSTANCE = void*;
struct HKEY__;
using HKEY = HKEY__*;

inline HANDLE const INVALID_HANDLE_VALUE = reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(-1));

// System error codes (the subset these services report).
constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_PATH_NOT_FOUND = 3;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr LONG ERROR_BAD_FORMAT = 11;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_FILES = 18;

constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
