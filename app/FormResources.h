// The form data of the program's windows, built into the program from resources/forms.
#pragma once

#include <string_view>

// The text of the form data of a unit ("Unit1": TForm1, "Unit2": TForm2); empty for an unknown
// unit.
std::string_view FormDataOf(std::string_view unitName);
