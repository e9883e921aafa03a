// skinart_gen FOLDER [PREVIEW.bmp]: draws the Greenline skin and writes its files (Options.dat,
// ButtonHuge.bmp, Master.bmp) into FOLDER, replacing them; with a second argument also a preview
// picture of sample windows. The committed skin is regenerated with
//   build/release/tools/skinart/skinart_gen resources/skins/Greenline
#include <cstdio>
#include <exception>
#include <fstream>

#include "platform/BmpWriter.h"
#include "tools/skinart/GreenlineSkin.h"
#include "tools/skinart/SkinPreview.h"

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: skinart_gen FOLDER [PREVIEW.bmp]\n");
    return 2;
  }
  try {
    const std::vector<TSkinFile> files = DrawGreenlineSkin();
    for (const TSkinFile& file : files) {
      const std::string path = std::string(argv[1]) + "/" + file.Name;
      std::ofstream out(path, std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(file.Data.data()),
                static_cast<std::streamsize>(file.Data.size()));
      if (!out.flush()) {
        std::fprintf(stderr, "skinart_gen: cannot write %s\n", path.c_str());
        return 1;
      }
    }
    if (argc == 3)
      SaveBmp24(DrawSkinPreview(files), argv[2]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "skinart_gen: %s\n", error.what());
    return 1;
  }
  return 0;
}
