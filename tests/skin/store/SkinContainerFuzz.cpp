// Feeds arbitrary bytes to the packed skin reader: it must unpack, warn, or raise EReadError /
// EZDecompressionError; anything else (a crash, another exception, a sanitizer report) is a fault.
#include <cstddef>
#include <cstdint>

#include "skin/store/SkinMessages.h"
#include "skin/store/TvkSkinConvertor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet =
      (SetSkinMessageHandler([](TskMessageKind, const std::string&) {}), true);
  (void)quiet;
  TMemoryStream source;
  source.WriteBuffer(data, static_cast<std::int64_t>(size));
  TvkSkinConvertor convertor;
  convertor.SetBorrowedPackedData(&source);
  try {
    convertor.Unpack();
  } catch (const EReadError&) {
  } catch (const EZDecompressionError&) {
  }
  for (const TvkImageItem& item : convertor.Images())
    convertor.FindImage(item.Name);
  return 0;
}
