// skinpack FOLDER CONTAINER: packs a skin folder (Options.dat and its pictures) into a packed
// skin container, for example
//   skinpack resources/skins/Greenline Greenline.vkz
#include <cstdio>
#include <exception>

#include "tools/skinpack/SkinFolderPacker.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: skinpack FOLDER CONTAINER\n");
    return 2;
  }
  try {
    PackSkinFolderToFile(argv[1], argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "skinpack: %s\n", error.what());
    return 1;
  }
  return 0;
}
