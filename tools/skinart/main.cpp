// skinart_gen [--skin NAME] FOLDER [PREVIEW.bmp]: draws one of the program's skins (Greenline,
// the default, or Frost) and writes its files (Options.dat, ButtonHuge.bmp, Master.bmp) into
// FOLDER, replacing them; with a last argument also a preview picture of sample windows. The
// committed skins are regenerated with
//   build/release/tools/skinart/skinart_gen resources/skins/Greenline
//   build/release/tools/skinart/skinart_gen --skin Frost resources/skins/Frost
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>

#include "platform/BmpWriter.h"
#include "tools/skinart/FrostSkin.h"
#include "tools/skinart/GreenlineSkin.h"
#include "tools/skinart/SkinPreview.h"

int main(int argc, char** argv) {
  std::string skin = "Greenline";
  int first = 1;
  if (argc > 2 && std::string(argv[1]) == "--skin") {
    skin = argv[2];
    first = 3;
  }
  const int rest = argc - first;
  if ((rest != 1 && rest != 2) || (skin != "Greenline" && skin != "Frost")) {
    std::fprintf(stderr, "usage: skinart_gen [--skin Greenline|Frost] FOLDER [PREVIEW.bmp]\n");
    return 2;
  }
  try {
    const std::vector<TSkinFile> files = skin == "Frost" ? DrawFrostSkin() : DrawGreenlineSkin();
    for (const TSkinFile& file : files) {
      const std::string path = std::string(argv[first]) + "/" + file.Name;
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.Data.data()),
                static_cast<std::streamsize>(file.Data.size()));
      if (!out.flush()) {
        std::fprintf(stderr, "skinart_gen: cannot write %s\n", path.c_str());
        return 1;
      }
    }
    if (rest == 2)
      SaveBmp24(DrawSkinPreview(files), argv[first + 1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "skinart_gen: %s\n", error.what());
    return 1;
  }
  return 0;
}
