// The program's second skin, "Frost": dark text on a light blue-grey ground, a blue gradient
// caption, wide rounded window corners and round caption buttons. Like Greenline it is defined
// wholly in code: the sections and options of its "Options.dat" and every picture piece of
// "Master.bmp" and "ButtonHuge.bmp". The generated files are committed under
// resources/skins/Frost, the folder the program ships beside itself.
#pragma once

#include <vector>

#include "tools/skinart/SkinWriter.h"

// The three files of the skin, in the order they are packed: "Options.dat", "ButtonHuge.bmp",
// "Master.bmp". Deterministic: the same build always draws the same bytes.
std::vector<TSkinFile> DrawFrostSkin();
