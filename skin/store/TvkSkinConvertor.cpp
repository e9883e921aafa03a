/*
 * Unpacks the packed skin container into memory streams. Unpack checks the magic, reads the entry
 * count and calls UnpackEntry once per entry. Each entry's name and stored size are read, then
 * InflateEntry inflates its zlib stream and moves the source back over the unused read-ahead, so
 * the next entry's header starts where the stream ended. Entries land in Options or in the image
 * list, and FindImage searches only the first ImageCount images. PackedData is either owned
 * through fOwnedPackedData or borrowed, with fPackedData pointing at whichever is current;
 * LoadSkinFile drives the whole sequence from a file.
 */
#include "skin/store/TvkSkinConvertor.h"

#include <sys/stat.h>
#include <zlib.h>

#include <array>
#include <cstring>

#include "platform/Assert.h"
#include "skin/store/SkinMessages.h"
#include "skin/store/SkinText.h"

const char* const kNotPackedSkinText = "Loaded data is not packed Veneer file";
const char* const kSkinOptionsName = "Options.dat";

namespace {

constexpr char kMagic[4] = {'V', 'K', 'z', 'f'};
// The inflater reads its source ahead in blocks of this size and gives back what it did not use.
constexpr std::size_t kReadAhead = 16 * 1024;

// Assembles the value low byte first, so bytes 01 00 00 00 give 1 and FF FF FF FF give -1.
std::int32_t ReadInt32(TStream& stream) {
  std::uint8_t bytes[4];
  stream.ReadBuffer(bytes, 4);
  return static_cast<std::int32_t>(
      static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
      (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
}

// Reads a name of `length` bytes in pieces, so that a false length costs no more memory than the
// data that is really there.
std::string ReadName(TStream& stream, std::int32_t length) {
  std::string name;
  char chunk[256];
  // Each pass takes at most 256 bytes: a length of 600 reads 256, then 256, then 88.
  while (length > 0) {
    const std::int32_t n = std::min<std::int32_t>(length, sizeof chunk);
    stream.ReadBuffer(chunk, n);
    name.append(chunk, static_cast<std::size_t>(n));
    length -= n;
  }
  return name;
}

[[noreturn]] void FailEntry(const std::string& name, const std::string& what) {
  throw EZDecompressionError("Packed skin entry \"" + name + "\": " + what);
}

class TInflater {
 public:
  TInflater() {
    // Zeroing leaves zalloc, zfree and opaque null so zlib uses its default allocator, and leaves
    // avail_in at 0 so the first pass of InflateEntry reads input.
    std::memset(&fStream, 0, sizeof fStream);
    if (inflateInit(&fStream) != Z_OK)
      throw std::bad_alloc();
  }
  // Ends the stream on every path, including when FailEntry throws partway through an entry.
  ~TInflater() { inflateEnd(&fStream); }
  TInflater(const TInflater&) = delete;
  TInflater& operator=(const TInflater&) = delete;
  z_stream& Stream() { return fStream; }

 private:
  z_stream fStream;
};

// Inflates one zlib stream from the source's position into `out`, which must receive exactly
// `size` bytes, and leaves the source right after the stream's trailer.
void InflateEntry(TStream& source, const std::string& name, std::int32_t size, TMemoryStream& out) {
  TInflater inflater;
  z_stream& z = inflater.Stream();
  std::array<std::uint8_t, kReadAhead> input;
  std::array<std::uint8_t, 64 * 1024> output;
  std::int64_t produced = 0;
  for (;;) {
    if (z.avail_in == 0) {
      const std::int64_t got = source.Read(input.data(), static_cast<std::int64_t>(input.size()));
      // Running out of source before Z_STREAM_END means the entry was cut short.
      if (got <= 0)
        throw EReadError("Stream read error");
      z.next_in = input.data();
      z.avail_in = static_cast<uInt>(got);
    }
    z.next_out = output.data();
    z.avail_out = static_cast<uInt>(output.size());
    const int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_NEED_DICT)
      FailEntry(name, "stream needs a preset dictionary");
    // Z_BUF_ERROR only says no progress was possible with the current buffers; the loop goes on
    // and refills the input.
    if (result < 0 && result != Z_BUF_ERROR) {
      FailEntry(name, z.msg ? z.msg : zError(result));
    }
    const std::int64_t have = static_cast<std::int64_t>(output.size() - z.avail_out);
    // Checked before writing, so excess bytes are never stored: with size 10, 8 bytes already
    // produced and 4 more now, 12 exceeds 10 and the entry fails.
    if (produced + have > size) {
      FailEntry(name, "inflated data is longer than the stored size " + std::to_string(size));
    }
    out.WriteBuffer(output.data(), have);
    produced += have;
    // After a 16384-byte read of which the stream used 1000, avail_in is 15384, and the source
    // moves back by that much.
    if (result == Z_STREAM_END) {
      // Give back the read-ahead that belongs to the next entry.
      source.Seek(-static_cast<std::int64_t>(z.avail_in), soCurrent);
      break;
    }
  }
  // With size 10 and only 7 bytes inflated when the stream ends, the entry fails here.
  if (produced != size) {
    FailEntry(name, "inflated data (" + std::to_string(produced) +
                        " bytes) is shorter than the stored size " + std::to_string(size));
  }
}

// Only the part after the last dot counts: "a.bmp.png" is not a bitmap, "A.b.Bmp" is, and a name
// without a dot is not.
bool HasBmpExtension(const std::string& name) {
  const std::size_t dot = name.rfind('.');
  return dot != std::string::npos && SkinUpperCase(std::string_view(name).substr(dot)) == ".BMP";
}

}  // namespace

TvkSkinConvertor::~TvkSkinConvertor() {
  Clear();
}

void TvkSkinConvertor::SetPackedData(std::unique_ptr<TStream> owned) {
  fOwnedPackedData = std::move(owned);
  fPackedData = fOwnedPackedData.get();
}

void TvkSkinConvertor::SetBorrowedPackedData(TStream* borrowed) {
  // Any stream owned before is freed, since fPackedData will no longer point at it.
  fOwnedPackedData.reset();
  fPackedData = borrowed;
}

void TvkSkinConvertor::ReleasePackedData() {
  fOwnedPackedData.reset();
  fPackedData = nullptr;
}

void TvkSkinConvertor::Clear() {
  while (!fImages.empty())
    fImages.pop_back();
  fOptions.reset();
  ReleasePackedData();
}

void TvkSkinConvertor::Unpack() {
  P1_ASSERT(fPackedData != nullptr, "Unpack needs PackedData");
  TStream& source = *fPackedData;
  // Starts at 0 whatever the current position, so the same PackedData can be unpacked again.
  source.SetPosition(0);
  char magic[4] = {};
  std::int64_t got = 0;
  // Read may return fewer bytes than asked, so it loops until four bytes or the end; a source
  // shorter than four bytes takes the warning path instead of raising.
  while (got < 4) {
    const std::int64_t n = source.Read(magic + got, 4 - got);
    if (n <= 0)
      break;
    got += n;
  }
  if (got < 4 || std::memcmp(magic, kMagic, 4) != 0) {
    ShowSkinMessage(TskMessageKind::mkWarning, kNotPackedSkinText);
    Clear();
    return;
  }
  const std::int32_t count = ReadInt32(source);
  // Subtracting one from INT32_MIN would overflow, so that value is kept; a count of 5 gives 4 and
  // a count of 0 gives -1.
  fImageCount = count == INT32_MIN ? INT32_MIN : count - 1;
  // A zero or negative count unpacks nothing.
  for (std::int32_t i = 0; i < count; ++i)
    UnpackEntry();
}

void TvkSkinConvertor::UnpackEntry() {
  TStream& source = *fPackedData;
  const std::int32_t nameLength = ReadInt32(source);
  if (nameLength < 0) {
    throw EZDecompressionError("Packed skin entry has a negative name length " +
                               std::to_string(nameLength));
  }
  const std::string name = ReadName(source, nameLength);
  const std::int32_t size = ReadInt32(source);
  if (size < 0)
    FailEntry(name, "negative stored size " + std::to_string(size));
  // The stored size only bounds the data; memory grows as inflated bytes really arrive.
  auto data = std::make_unique<TMemoryStream>();
  InflateEntry(source, name, size, *data);
  data->SetPosition(0);
  // The options match ignores case; a second options entry replaces the first, and every other
  // entry, whatever its extension, becomes an image.
  if (SkinUpperCase(name) == SkinUpperCase(kSkinOptionsName)) {
    fOptions = std::move(data);
  } else {
    fImages.push_back(TvkImageItem{name, HasBmpExtension(name), std::move(data)});
  }
}

const TvkImageItem* TvkSkinConvertor::FindImage(const std::string& name) const {
  // With an ImageCount of 3 and 5 stored images, only the first 3 are searched; zero or negative
  // finds nothing.
  const std::size_t limit =
      fImageCount <= 0 ? 0 : std::min(fImages.size(), static_cast<std::size_t>(fImageCount));
  for (std::size_t i = 0; i < limit; ++i) {
    // Only the stored name is upper-cased, so a lower-case `name` never matches.
    if (SkinUpperCase(fImages[i].Name) == name) {
      // Data is held by pointer, so this const method can still rewind it for the caller.
      fImages[i].Data->SetPosition(0);
      return &fImages[i];
    }
  }
  return nullptr;
}

void LoadSkinFile(const std::string& fileName, std::unique_ptr<TvkSkinConvertor>& convertor,
                  bool releaseSource) {
  struct stat info {};
  // A path that does not exist, or is not a regular file (a directory, say), returns before the
  // convertor is touched.
  if (stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return;
  if (convertor) {
    convertor->Clear();
  } else {
    convertor = std::make_unique<TvkSkinConvertor>();
  }
  auto bytes = std::make_unique<TMemoryStream>();
  bytes->LoadFromFile(fileName);
  convertor->SetPackedData(std::move(bytes));
  try {
    convertor->Unpack();
  } catch (...) {
    if (releaseSource)
      convertor->ReleasePackedData();
    throw;
  }
  if (releaseSource)
    convertor->ReleasePackedData();
}
