// Packs a skin folder into the container format that the program reads: the options file first,
// then every other file of the folder in byte order of its name, each one zlib stream. Names are
// stored as they are spelled on disk. Hidden files (a leading ".") and subfolders are left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <zlib.h>

#include "framework/Exceptions.h"

// A folder that cannot be packed: missing, unreadable, or without an options file.
P1_DECLARE_EXCEPTION(ESkinPackError, Exception);

// The container bytes. Throws ESkinPackError.
std::vector<std::uint8_t> PackSkinFolder(const std::string& folder,
                                         int level = Z_DEFAULT_COMPRESSION);

// Packs the folder into `target`, written to a temporary file beside it and renamed into place,
// so that a failed run never leaves a partial container. Throws ESkinPackError.
void PackSkinFolderToFile(const std::string& folder, const std::string& target,
                          int level = Z_DEFAULT_COMPRESSION);
