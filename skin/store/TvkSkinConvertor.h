// The packed skin container: the magic "VKzf", a 32-bit little-endian entry count, then for each
// entry a 32-bit name length, the name bytes, the 32-bit inflated size and one complete zlib
// stream; entries follow one another with no padding. No compressed length is stored: an entry
// ends where its zlib stream ends, so the reader inflates every stream to its end and then sets
// the source position right after the stream's trailer.
//
// `TvkSkinConvertor` unpacks a container into memory streams: the options entry ("Options.dat",
// matched without regard to case) and one image item per other entry.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/Exceptions.h"
#include "framework/Streams.h"

// Corrupt compressed data, or an entry whose inflated data disagrees with its stored size.
P1_DECLARE_EXCEPTION(EZDecompressionError, Exception);

// The text of the warning shown for data that does not start with the container magic.
extern const char* const kNotPackedSkinText;  // "Loaded data is not packed Veneer file"

// The file name of a skin's options entry.
extern const char* const kSkinOptionsName;  // "Options.dat"

struct TvkImageItem {
  std::string Name;                     // as stored
  bool IsBitmap = false;                // the upper-cased extension of Name is ".BMP"
  std::unique_ptr<TMemoryStream> Data;  // the inflated bytes
};
using TvkImageItems = std::vector<TvkImageItem>;

class TvkSkinConvertor {
 public:
  TvkSkinConvertor() = default;
  ~TvkSkinConvertor();
  TvkSkinConvertor(const TvkSkinConvertor&) = delete;
  TvkSkinConvertor& operator=(const TvkSkinConvertor&) = delete;

  // Entry count read from the container minus one: the number of images when exactly one entry
  // is the options file. -1 for an empty container, 0 before anything was unpacked.
  int ImageCount() const { return fImageCount; }
  const TvkImageItems& Images() const { return fImages; }
  // The inflated options entry, or null.
  TMemoryStream* Options() const { return fOptions.get(); }

  // The container to unpack. Owned data is released by Clear; borrowed data stays with its owner
  // and is only forgotten, also when Unpack rejects it.
  TStream* PackedData() const { return fPackedData; }
  void SetPackedData(std::unique_ptr<TStream> owned);
  void SetBorrowedPackedData(TStream* borrowed);
  void ReleasePackedData();

  // Decodes the container in PackedData into Options and Images (appending to what is there).
  // Data without the magic shows the warning kNotPackedSkinText and clears the convertor. Raises
  // EZDecompressionError for corrupt zlib data or a size that disagrees with the inflated data
  // and EReadError when the data ends early; entries unpacked before the error stay.
  void Unpack();

  // Releases the images from the last to the first, then Options and PackedData.
  void Clear();

  // The first of the first ImageCount items whose upper-cased name equals `name` exactly (the
  // name is compared as given), with its Data rewound to 0; null when there is none.
  const TvkImageItem* FindImage(const std::string& name) const;

 private:
  void UnpackEntry();

  int fImageCount = 0;
  TvkImageItems fImages;
  std::unique_ptr<TMemoryStream> fOptions;
  TStream* fPackedData = nullptr;
  std::unique_ptr<TStream> fOwnedPackedData;
};

// Unpacks the container file `fileName` into `convertor`. A missing file changes nothing.
// Otherwise an existing convertor is cleared (a missing one is created), the whole file becomes
// its PackedData and Unpack runs; the file bytes are released afterwards when `releaseSource` is
// set, also when Unpack raised. `fileName` is a path of this system.
void LoadSkinFile(const std::string& fileName, std::unique_ptr<TvkSkinConvertor>& convertor,
                  bool releaseSource);
