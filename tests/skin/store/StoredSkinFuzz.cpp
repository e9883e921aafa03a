// Feeds arbitrary bytes to the skin manager as a stored skin's container: it must load the skin
// (recoloured by the hue and saturation the first two bytes give), leave the application
// unskinned for data that is not a container, or raise one of the load's own errors (a read,
// decompression or conversion error); anything else is a fault.
#include <cstddef>
#include <cstdint>
#include <span>

#include "skin/store/SkinMessages.h"
#include "skin/store/TskSkinManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool quiet =
      (SetSkinMessageHandler([](TskMessageKind, const std::string&) {}), true);
  (void)quiet;
  if (size < 2)
    return 0;
  TskSkinManager manager(nullptr);
  manager.SetSkinDirectory("/nonexistent-skin-directory");
  manager.SetHueOffset(static_cast<std::int8_t>(data[0]) * 3);
  manager.SetSaturation(static_cast<std::int8_t>(data[1]));
  TskStoredSkin* stored = manager.InternalSkins().Add();
  stored->Name = "Fuzz";
  stored->ReadData(std::span<const std::uint8_t>(data + 2, size - 2));
  try {
    manager.SetSkinName("Fuzz");
  } catch (const EReadError&) {
  } catch (const EZDecompressionError&) {
  } catch (const EConvertError&) {
  }
  if (manager.Active()) {
    for (int i = 0; i < static_cast<int>(manager.Tables().Masks().size()); ++i)
      manager.Tables().MaskStateSize(i);
  }
  return 0;
}
