/*
 * Collects named entries in memory and writes them in the container format: magic, entry count,
 * then each entry's name length, name, uncompressed size and compress2 output. Add copies the
 * bytes and checks both lengths, so the only length Pack can still refuse is the entry count.
 */
#include "skin/store/TvkSkinPacker.h"

#include <limits>
#include <stdexcept>

namespace {

// Low byte first: 0x01020304 becomes 04 03 02 01.
void PutInt32(std::vector<std::uint8_t>& out, std::int32_t value) {
  const auto v = static_cast<std::uint32_t>(value);
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Lengths are stored as signed 32-bit values, so anything above INT32_MAX is refused.
std::int32_t CheckedLength(std::size_t size) {
  if (size > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max())) {
    throw std::length_error("packed skin entry too large");
  }
  return static_cast<std::int32_t>(size);
}

}  // namespace

void TvkSkinPacker::Add(std::string name, std::span<const std::uint8_t> data) {
  CheckedLength(name.size());
  CheckedLength(data.size());
  fEntries.push_back({std::move(name), {data.begin(), data.end()}});
}

void TvkSkinPacker::Add(std::string name, const std::string& text) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  Add(std::move(name), std::span<const std::uint8_t>(bytes, text.size()));
}

std::vector<std::uint8_t> TvkSkinPacker::Pack(int level) const {
  std::vector<std::uint8_t> out = {'V', 'K', 'z', 'f'};
  PutInt32(out, CheckedLength(fEntries.size()));
  for (const TEntry& entry : fEntries) {
    PutInt32(out, CheckedLength(entry.name.size()));
    out.insert(out.end(), entry.name.begin(), entry.name.end());
    PutInt32(out, CheckedLength(entry.data.size()));
    // The buffer grows by the worst-case size from compressBound and is cut back to the real
    // output.
    uLongf packedSize = compressBound(static_cast<uLong>(entry.data.size()));
    const std::size_t at = out.size();
    out.resize(at + packedSize);
    // compress2 writes a complete zlib stream with header and trailer, matching the reader's
    // inflateInit; an invalid level makes it fail.
    const int result = compress2(out.data() + at, &packedSize, entry.data.data(),
                                 static_cast<uLong>(entry.data.size()), level);
    if (result != Z_OK)
      throw std::runtime_error(std::string("zlib: ") + zError(result));
    out.resize(at + packedSize);
  }
  return out;
}

void TvkSkinPacker::SaveToStream(TStream& target, int level) const {
  const std::vector<std::uint8_t> bytes = Pack(level);
  target.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
}

void TvkSkinPacker::SaveToFile(const std::string& fileName, int level) const {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file, level);
}
