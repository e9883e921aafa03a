// Whole-file replacement that never leaves a half-written file behind and never writes through a
// symbolic link. Used for files that may hold secrets (settings, playlist) and for the registry
// store.
#pragma once

#include <sys/types.h>
#include <string>

namespace os {

// Replaces the file at path (a native path) with data: the bytes go to a new temporary file in
// the same folder, which is flushed to disk and renamed over the target, so readers see either
// the old or the new content. The result has the given mode. Refused (nothing changes) when the
// target is a symbolic link or not a regular file, or when it exists without write permission
// (a read-only file stays read-only, also for the superuser). Returns 0 or an errno value.
int ReplaceFileAtomically(const std::string& path, const std::string& data, mode_t mode);

// Reads a whole regular file; false (errno set) when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, std::string& data);

}  // namespace os
