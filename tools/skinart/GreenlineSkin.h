// The program's own skin, "Greenline": green lines and text on a dark ground. Everything about it
// is defined in code here: the sections and options of its "Options.dat", and every picture
// piece, drawn and laid out into "Master.bmp" and "ButtonHuge.bmp". The generated files are
// committed under resources/skins/Greenline; run skinart_gen to write them again after a change.
#pragma once

#include <vector>

#include "tools/skinart/SkinWriter.h"

// The three files of the skin, in the order they are packed: "Options.dat", "ButtonHuge.bmp",
// "Master.bmp". Deterministic: the same build always draws the same bytes.
std::vector<TSkinFile> DrawGreenlineSkin();
