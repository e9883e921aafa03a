// The profile (INI file) services. Files are 8-bit text: "[Section]" lines open sections,
// "key=value" lines follow, lines beginning with ";" are comments. Sections and keys are found
// without regard to ASCII case; the first of several equal sections or keys wins; names and
// values are read with surrounding blanks removed and are otherwise plain (no quoting).
//
// Every write replaces the whole file atomically with mode 0600 and never through a symbolic
// link (os::ReplaceFileAtomically); lines it does not change are kept as they were, and the file
// is written with CR LF line ends. File names go through os::NativePath.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/os/OsTypes.h"

namespace os {

// The value of key in section, or fallback when the file, the section or the key is missing.
// The result is cut to bufferSize - 1 bytes, as a reader with a buffer of that size would see it.
std::string ReadProfileString(const std::string& file, const std::string& section,
                              const std::string& key, const std::string& fallback,
                              std::size_t bufferSize = 2048);
std::vector<std::string> ReadProfileSectionNames(const std::string& file);
std::vector<std::string> ReadProfileKeyNames(const std::string& file, const std::string& section);

// Sets key in section to value, creating the section and the key when missing; an empty value is
// stored as an empty value. No value deletes the key; no key deletes the whole section. Names or
// values that could not be read back as written (line breaks anywhere, "=" or a leading "[" or
// ";" in a key, "]" in a section name) are refused with EINVAL and the file stays as it was.
// Returns 0 or an errno value.
int WriteProfileString(const std::string& file, const std::string& section,
                       const std::optional<std::string>& key,
                       const std::optional<std::string>& value);

}  // namespace os

// The classic entry points over the functions above. A null section lists the section names and
// a null key lists the keys of the section, each ended by a NUL with one more NUL at the end.
// Returns the number of bytes copied without the final NUL.
DWORD GetPrivateProfileStringA(const char* section, const char* key, const char* fallback,
                               char* buffer, DWORD size, const char* file);
// Returns nonzero on success; on failure errno tells why.
BOOL WritePrivateProfileStringA(const char* section, const char* key, const char* value,
                                const char* file);
