// Which skin the program starts with, when a person or a packager wants another than the one in
// the main window's form data. The optional "skin.ini" beside the executable holds it:
//
//   [Skin]
//   Directory=Skins   the skin manager's folder of skins; a relative one lies in the program's
//                     folder (as the manager resolves it), "c:\Skins" when the key is absent
//   Name=Frost        the skin to start with: a folder (or packed file) of that directory;
//                     the internal skin when the key is absent
//
// Without the file, or with empty keys, the program starts exactly as its form data says.
#pragma once

#include <string>

class TskSkinManager;

inline constexpr char kSkinSettingsFileName[] = "skin.ini";
inline constexpr char kSkinSection[] = "Skin";
inline constexpr char kSkinDirectoryKey[] = "Directory";
inline constexpr char kSkinNameKey[] = "Name";

struct TSkinSettings {
  std::string Directory;  // "" leaves the manager's skin folder as it is
  std::string Name;       // "" leaves the manager's skin as it is

  // Reads programDir + "skin.ini" (programDir with its trailing separator; an empty one reads
  // nothing). A name is an entry of the skin folder: one with a path separator is ignored.
  static TSkinSettings Load(const std::string& programDir);

  // Sets the manager's skin folder, then its skin. A skin that is not found there leaves the
  // manager on its first stored skin, as any unknown skin name does.
  void ApplyTo(TskSkinManager& manager) const;
};
