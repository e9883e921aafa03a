/*
 * Packs the regular, non-hidden files of a skin folder into one packed skin with the options file
 * first and the rest in sorted order, and can write the result to a target file through a
 * temporary file that is then renamed over it. Every failure is raised as ESkinPackError carrying
 * the path.
 */
#include "tools/skinpack/SkinFolderPacker.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "skin/store/TvkSkinConvertor.h"
#include "skin/store/TvkSkinPacker.h"

namespace fs = std::filesystem;

namespace {

// Changes only ASCII letters; other bytes are left as they are.
std::string Upper(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z')
      c = static_cast<char>(c - 'a' + 'A');
  return text;
}

std::vector<std::uint8_t> ReadWhole(const fs::path& path) {
  // Opened at the end so tellg gives the size; size is -1 when the file could not be opened, and
  // an empty file gives an empty result.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : -1;
  std::vector<std::uint8_t> bytes(size > 0 ? static_cast<std::size_t>(size) : 0);
  if (size < 0 || !in.seekg(0) ||
      !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size())))
    throw ESkinPackError("cannot read " + path.string());
  return bytes;
}

}  // namespace

std::vector<std::uint8_t> PackSkinFolder(const std::string& folder, int level) {
  std::error_code error;
  if (!fs::is_directory(folder, error))
    throw ESkinPackError("not a skin folder: " + folder);

  std::vector<std::string> names;
  // An error from opening the folder leaves the loop empty and is checked after it.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.' || !entry.is_regular_file())
      continue;
    names.push_back(name);
  }
  if (error)
    throw ESkinPackError("cannot list " + folder + ": " + error.message());
  // Sorting makes the pack order the same on every run whatever order the folder is listed in.
  std::sort(names.begin(), names.end());

  // The reader takes the options from the entry whose name matches without regard to case; two
  // such files would leave one of them unused, so they are refused.
  const std::string optionsName = Upper(kSkinOptionsName);
  const auto isOptions = [&](const std::string& name) { return Upper(name) == optionsName; };
  const auto options = std::find_if(names.begin(), names.end(), isOptions);
  if (options == names.end())
    throw ESkinPackError(folder + " has no " + kSkinOptionsName);
  if (std::count_if(names.begin(), names.end(), isOptions) > 1)
    throw ESkinPackError(folder + " has more than one " + kSkinOptionsName);
  // Moves the options entry to the front and keeps the other names in sorted order.
  std::rotate(names.begin(), options, options + 1);

  TvkSkinPacker packer;
  for (const std::string& name : names)
    packer.Add(name, ReadWhole(fs::path(folder) / name));
  return packer.Pack(level);
}

void PackSkinFolderToFile(const std::string& folder, const std::string& target, int level) {
  const std::vector<std::uint8_t> bytes = PackSkinFolder(folder, level);
  // The target is replaced only after the whole pack has been written and flushed.
  const std::string temporary = target + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
      std::remove(temporary.c_str());
      throw ESkinPackError("cannot write " + temporary);
    }
  }
  std::error_code error;
  fs::rename(temporary, target, error);
  // On failure the temporary file is removed and the target is left as it was before.
  if (error) {
    std::remove(temporary.c_str());
    throw ESkinPackError("cannot replace " + target + ": " + error.message());
  }
}
