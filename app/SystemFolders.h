// The folders the main window records at creation (its hidden fields Edit1 and Edit2).
#pragma once

#include <string>

// The Program Files folder without a trailing separator, or "" when the shell does not report
// success.
std::string GetProgramFilesFolder();

// The user's temporary folder as the system returns it (with its trailing separator), read
// through a 260-byte buffer; "" when the system provides none or it does not fit.
std::string GetTempFolder();
