// Writes packed skin containers (the format `TvkSkinConvertor` reads): for tests and for the
// packer tool. The program itself only reads containers.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <zlib.h>

#include "framework/Streams.h"

class TvkSkinPacker {
 public:
  // Appends an entry; entries are written in the order they were added.
  void Add(std::string name, std::span<const std::uint8_t> data);
  void Add(std::string name, const std::string& text);

  // Writes the container, every entry one zlib stream at the given level (0..9 or
  // Z_DEFAULT_COMPRESSION). Raises EWriteError when the target refuses bytes.
  void SaveToStream(TStream& target, int level = Z_DEFAULT_COMPRESSION) const;
  std::vector<std::uint8_t> Pack(int level = Z_DEFAULT_COMPRESSION) const;
  void SaveToFile(const std::string& fileName, int level = Z_DEFAULT_COMPRESSION) const;

 private:
  struct TEntry {
    std::string name;
    std::vector<std::uint8_t> data;
  };
  std::vector<TEntry> fEntries;
};
