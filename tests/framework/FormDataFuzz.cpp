// Feeds arbitrary bytes to the form-data reader. Text that reads must write back to text that
// reads to the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "framework/Exceptions.h"
#include "framework/FormData.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TFormObject tree;
  try {
    tree = ParseFormData(text);
  } catch (const EParserError&) {
    return 0;
  }
  ClearFormDataLines(tree);
  TFormObject again;
  try {
    again = ParseFormData(WriteFormData(tree));
  } catch (const EParserError&) {
    std::abort();
  }
  ClearFormDataLines(again);
  if (!(again == tree))
    std::abort();
  return 0;
}
