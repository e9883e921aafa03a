/*
 * Reads the optional skin.ini and pushes its two values into the skin manager. Load only filters
 * the values, and ApplyTo decides what the manager is told.
 */
#include "app/SkinSettings.h"

#include "framework/TIniFile.h"
#include "skin/store/TskSkinManager.h"

TSkinSettings TSkinSettings::Load(const std::string& programDir) {
  TSkinSettings settings;
  if (programDir.empty())
    return settings;  // no program folder known: the current folder plays no part
  const TIniFile ini(programDir + kSkinSettingsFileName);
  settings.Directory = ini.ReadString(kSkinSection, kSkinDirectoryKey, "");
  const std::string name = ini.ReadString(kSkinSection, kSkinNameKey, "");
  // A name such as "dark/x" or "..\x" is dropped, which leaves Name empty so the manager keeps its
  // skin.
  if (name.find_first_of("/\\") == std::string::npos)
    settings.Name = name;
  return settings;
}

void TSkinSettings::ApplyTo(TskSkinManager& manager) const {
  if (!Directory.empty())
    manager.SetSkinDirectory(Directory);
  // A name equal to the current skin makes no call at all.
  if (!Name.empty() && Name != manager.SkinName())
    manager.SetSkinName(Name);
}
