// The program's own picture, built into the program from resources/desktop/project1.png: the
// application's icon, which every window without an icon of its own shows.
#pragma once

#include <string_view>

// The bytes of a picture by name ("ProgramIcon": the PNG file of the program's icon); empty for
// an unknown name.
std::string_view ProgramPictureOf(std::string_view name);
