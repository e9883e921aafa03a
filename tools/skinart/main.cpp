// skinart_gen FOLDER: draws the Greenline skin and writes its files (Options.dat, ButtonHuge.bmp,
// Master.bmp) into FOLDER, replacing them. The committed skin is regenerated with
//   build/release/tools/skinart/skinart_gen resources/skins/Greenline
#include <cstdio>
#include <exception>
#include <fstream>

#include "tools/skinart/GreenlineSkin.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: skinart_gen FOLDER\n");
    return 2;
  }
  try {
    for (const TSkinFile& file : DrawGreenlineSkin()) {
      const std::string path = std::string(argv[1]) + "/" + file.Name;
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.Data.data()),
                static_cast<std::streamsize>(file.Data.size()));
      if (!out.flush()) {
        std::fprintf(stderr, "skinart_gen: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "skinart_gen: %s\n", error.what());
    return 1;
  }
  return 0;
}
