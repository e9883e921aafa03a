// Splitting of command lines the way a program's start-up code on the classic platform splits
// them, so that a line built for that platform reaches our programs as the same arguments.
//
// Arguments are separated by blanks and tabs outside double quotes. A double quote toggles
// quoting and is dropped; inside quotes, two double quotes give one literal quote and quoting
// goes on. Backslashes are literal unless a double quote follows them: then 2n backslashes give
// n backslashes and the quote acts as above, and 2n+1 backslashes give n backslashes and a
// literal quote.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace os {

std::vector<std::string> SplitCommandLine(std::string_view line);

// Splits a whole command line whose first word names the program. The program name follows
// simpler rules: it ends at the first blank outside quotes, quotes are dropped and backslashes
// are always literal (they separate folders). The rest is split by SplitCommandLine.
std::vector<std::string> SplitProgramCommandLine(std::string_view line);

}  // namespace os
