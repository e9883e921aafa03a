// Set-up shared by the skinned-control benchmarks: the packed internal skin, loaded as a stored
// skin of a manager that belongs to the benchmark's form, and made active.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <vector>

#include "framework/Forms.h"
#include "skin/store/TskSkinManager.h"

inline TskSkinManager* LoadInternalSkin(TForm* form) {
  std::ifstream in(PROJECT1_INTERNAL_SKIN, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  auto* manager = new TskSkinManager(form);
  TskStoredSkin* stored = manager->InternalSkins().Add();
  stored->Name = "Greenline (internal)";
  stored->ReadData(bytes);
  manager->SetSkinName("Greenline (internal)");
  return manager;
}
