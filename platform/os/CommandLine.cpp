/*
 * Walks the line once with a position index and a quoting flag that lives only for the current
 * argument; SplitProgramCommandLine reads the first word by its own rules and passes the remainder
 * to SplitCommandLine.
 */
#include "platform/os/CommandLine.h"

namespace os {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::size_t SkipBlanks(std::string_view line, std::size_t pos) {
  while (pos < line.size() && IsBlank(line[pos]))
    ++pos;
  return pos;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
  std::vector<std::string> args;
  std::size_t pos = SkipBlanks(line, 0);
  while (pos < line.size()) {
    std::string arg;
    bool quoted = false;
    while (pos < line.size() && (quoted || !IsBlank(line[pos]))) {
      const char c = line[pos];
      // A run of backslashes is measured as a whole. Before a quote, 3 backslashes give 1
      // backslash and a literal quote, while 4 give 2 and leave the quote to toggle quoting.
      if (c == '\\') {
        std::size_t end = pos;
        while (end < line.size() && line[end] == '\\')
          ++end;
        const std::size_t count = end - pos;
        if (end < line.size() && line[end] == '"') {
          arg.append(count / 2, '\\');
          if (count % 2 == 1) {
            arg += '"';
            pos = end + 1;
          } else {
            pos = end;  // The quote is handled as a quote on the next turn.
          }
        } else {
          arg.append(count, '\\');
          pos = end;
        }
      } else if (c == '"') {
        if (quoted && pos + 1 < line.size() && line[pos + 1] == '"') {
          arg += '"';
          pos += 2;
        } else {
          quoted = !quoted;
          ++pos;
        }
      } else {
        arg += c;
        ++pos;
      }
    }
    // An argument is pushed even when empty, so "" alone gives one empty argument. Quoting left
    // open simply ends with the line.
    args.push_back(std::move(arg));
    pos = SkipBlanks(line, pos);
  }
  return args;
}

std::vector<std::string> SplitProgramCommandLine(std::string_view line) {
  std::size_t pos = SkipBlanks(line, 0);
  if (pos == line.size())
    return {};
  std::string program;
  bool quoted = false;
  while (pos < line.size() && (quoted || !IsBlank(line[pos]))) {
    if (line[pos] == '"') {
      quoted = !quoted;
    } else {
      program += line[pos];
    }
    ++pos;
  }
  std::vector<std::string> args{std::move(program)};
  for (std::string& arg : SplitCommandLine(line.substr(pos)))
    args.push_back(std::move(arg));
  return args;
}

}  // namespace os
