/*
 * Checks TvkSkinConvertor unpacking VKzf containers from a borrowed stream. After four magic bytes
 * and a 32-bit entry count, each entry is a name length, the name, a stored size and a zlib stream
 * with no length of its own, so the streams are read back to back. Options.dat becomes Options and
 * every other entry becomes an image item. The tests cover names and counts, any zlib level, a
 * wrong magic, error messages, truncation, FindImage and LoadSkinFile, using hand-built containers
 * alongside TvkSkinPacker.
 */
#include "skin/store/TvkSkinConvertor.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "skin/store/TvkSkinPacker.h"
#include "tests/skin/store/SkinMessageRecorder.h"

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Bytes(const std::string& text) {
  return TBytes(text.begin(), text.end());
}

// Seeded so every run gets the same bytes, and random so zlib cannot shrink them.
TBytes Random(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  TBytes out(size);
  for (auto& b : out)
    b = static_cast<std::uint8_t>(random());
  return out;
}

// Reads the whole stream from position 0, whatever its current position.
std::string Text(TStream& stream) {
  std::string out(static_cast<std::size_t>(stream.Size()), '\0');
  stream.SetPosition(0);
  stream.ReadBuffer(out.data(), static_cast<std::int64_t>(out.size()));
  return out;
}

// Unpacks the bytes with a borrowed source, as a stored skin does.
struct TUnpacked {
  // source is declared before convertor, so the convertor, which only borrows it, is destroyed
  // first.
  TMemoryStream source;
  TvkSkinConvertor convertor;
  explicit TUnpacked(const TBytes& bytes) {
    source.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    convertor.SetBorrowedPackedData(&source);
    convertor.Unpack();
  }
};

// Little-endian pieces for hand-made containers.
void Put32(TBytes& out, std::int32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
}
// compressBound leaves room for the worst case, and the buffer is then cut to the size compress2
// reports.
TBytes Zlib(const TBytes& data, int level = Z_DEFAULT_COMPRESSION) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  TBytes out(size);
  compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()), level);
  out.resize(size);
  return out;
}
// One entry whose stored size is given separately from its data.
TBytes Entry(const std::string& name, std::int32_t storedSize, const TBytes& data) {
  // The stored size and the data are given separately so tests can make them disagree.
  TBytes out;
  Put32(out, static_cast<std::int32_t>(name.size()));
  out.insert(out.end(), name.begin(), name.end());
  Put32(out, storedSize);
  const TBytes z = Zlib(data);
  out.insert(out.end(), z.begin(), z.end());
  return out;
}
// The count is written as given and need not match the entries, so tests can claim more entries
// than exist, or a negative count.
TBytes Container(std::int32_t count, const std::vector<TBytes>& entries) {
  TBytes out = Bytes("VKzf");
  Put32(out, count);
  for (const auto& e : entries)
    out.insert(out.end(), e.begin(), e.end());
  return out;
}

TEST(TvkSkinConvertorTest, UnpacksEntriesBackToBack) {
  // The middle entry is larger than the inflater's read-ahead and incompressible, so its stream
  // spans several reads and the give-back lands inside a block.
  const std::string options = "[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\n";
  const TBytes big = Random(40000, 1);
  const TBytes jpeg = Random(300, 2);
  TvkSkinPacker packer;
  packer.Add("Options.dat", options);
  packer.Add("ButtonHuge.bmp", big);
  packer.Add("Pattern.JPG", jpeg);
  const TBytes packed = packer.Pack();

  TUnpacked u(packed);
  // ImageCount is the header count minus one: three entries give 2.
  EXPECT_EQ(u.convertor.ImageCount(), 2);
  ASSERT_NE(u.convertor.Options(), nullptr);
  EXPECT_EQ(Text(*u.convertor.Options()), options);
  ASSERT_EQ(u.convertor.Images().size(), 2u);
  const TvkImageItem& first = u.convertor.Images()[0];
  const TvkImageItem& second = u.convertor.Images()[1];
  EXPECT_EQ(first.Name, "ButtonHuge.bmp");
  EXPECT_TRUE(first.IsBitmap);
  EXPECT_EQ(first.Data->Size(), static_cast<std::int64_t>(big.size()));
  EXPECT_EQ(std::memcmp(first.Data->Memory(), big.data(), big.size()), 0);
  EXPECT_EQ(second.Name, "Pattern.JPG");
  EXPECT_FALSE(second.IsBitmap);
  EXPECT_EQ(std::memcmp(second.Data->Memory(), jpeg.data(), jpeg.size()), 0);
  // The last stream ends exactly at the end of the container.
  EXPECT_EQ(u.source.Position(), static_cast<std::int64_t>(packed.size()));
}

// In every case here ImageCount is the header count minus one, whatever the entries hold, so 0
// gives -1 and -5 gives -6. IsBitmap needs the name to end in .bmp, in any case, and the options
// name is matched without regard to case.
TEST(TvkSkinConvertorTest, NamesAndCounts) {
  struct TCase {
    const char* name;
    TBytes container;
    int imageCount;
    bool hasOptions;
    std::vector<std::pair<std::string, bool>> images;  // name, IsBitmap
  };
  const TBytes none;
  const TCase cases[] = {
      {"zero entries", Container(0, {}), -1, false, {}},
      {"negative count", Container(-5, {}), -6, false, {}},
      {"upper-case options name",
       Container(1, {Entry("OPTIONS.DAT", 3, Bytes("a=b"))}),
       0,
       true,
       {}},
      {"extensions in any case",
       Container(4, {Entry("a.BmP", 1, Bytes("x")), Entry("b.jpeg", 1, Bytes("y")),
                     Entry("c.bmp.jpg", 1, Bytes("z")), Entry("bmp", 1, Bytes("w"))}),
       3,
       false,
       {{"a.BmP", true}, {"b.jpeg", false}, {"c.bmp.jpg", false}, {"bmp", false}}},
      {"a later options entry wins",
       Container(2, {Entry("Options.dat", 1, Bytes("1")), Entry("options.DAT", 1, Bytes("2"))}),
       1,
       true,
       {}},
      {"an empty entry",
       Container(1, {Entry("empty.bmp", 0, none)}),
       0,
       false,
       {{"empty.bmp", true}}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.name);
    TUnpacked u(c.container);
    EXPECT_EQ(u.convertor.ImageCount(), c.imageCount);
    EXPECT_EQ(u.convertor.Options() != nullptr, c.hasOptions);
    ASSERT_EQ(u.convertor.Images().size(), c.images.size());
    for (std::size_t i = 0; i < c.images.size(); ++i) {
      EXPECT_EQ(u.convertor.Images()[i].Name, c.images[i].first);
      EXPECT_EQ(u.convertor.Images()[i].IsBitmap, c.images[i].second);
    }
  }
  // Unpacks the fifth case again to show that the second options entry replaced the first.
  TUnpacked later(cases[4].container);
  EXPECT_EQ(Text(*later.convertor.Options()), "2");
}

// Level 0 writes stored blocks, while 1 and 9 write real deflate data. The second of two identical
// entries only comes out right if the end of the first stream is found exactly.
TEST(TvkSkinConvertorTest, AnyValidZlibStreamIsAccepted) {
  const TBytes data = Random(5000, 3);
  for (int level : {0, 1, 9}) {
    TBytes entry;
    Put32(entry, 5);
    entry.insert(entry.end(), {'x', '.', 'b', 'm', 'p'});
    Put32(entry, static_cast<std::int32_t>(data.size()));
    const TBytes z = Zlib(data, level);
    entry.insert(entry.end(), z.begin(), z.end());
    TUnpacked u(Container(2, {entry, entry}));
    ASSERT_EQ(u.convertor.Images().size(), 2u) << "level " << level;
    EXPECT_EQ(std::memcmp(u.convertor.Images()[1].Data->Memory(), data.data(), data.size()), 0);
  }
}

// The magic is compared with its case, so vKzf, VKZf, a two-byte source and an empty one each warn
// once and leave nothing behind.
TEST(TvkSkinConvertorTest, WrongMagicWarnsAndClears) {
  const TBytes good = Container(1, {Entry("Options.dat", 1, Bytes("x"))});
  TBytes lowerFirst = good;
  lowerFirst[0] = 'v';
  const TBytes cases[] = {lowerFirst, Bytes("VKZf"), Bytes("VK"), {}};
  for (const TBytes& data : cases) {
    TSkinMessageRecorder recorder;
    TMemoryStream source;
    source.WriteBuffer(data.data(), static_cast<std::int64_t>(data.size()));
    TvkSkinConvertor convertor;
    // Leftovers from an earlier unpack must go too.
    {
      TMemoryStream earlier;
      earlier.WriteBuffer(good.data(), static_cast<std::int64_t>(good.size()));
      convertor.SetBorrowedPackedData(&earlier);
      convertor.Unpack();
      ASSERT_NE(convertor.Options(), nullptr);
      // Switching to source before earlier goes out of scope keeps the convertor from pointing at
      // a destroyed stream.
      convertor.SetBorrowedPackedData(&source);
      convertor.Unpack();
    }
    EXPECT_EQ(recorder.Messages,
              std::vector<std::string>{"Warning: Loaded data is not packed Veneer file"});
    EXPECT_EQ(convertor.Options(), nullptr);
    EXPECT_TRUE(convertor.Images().empty());
    EXPECT_EQ(convertor.PackedData(), nullptr);
    // A borrowed source is forgotten, not freed: its owner still holds it.
    EXPECT_EQ(source.Size(), static_cast<std::int64_t>(data.size()));
  }
}

// Returns the message of an E thrown while unpacking, or (no error). Any other exception escapes
// and fails the test.
template <typename E>
std::string ErrorOf(const TBytes& data) {
  try {
    TUnpacked u(data);
  } catch (const E& e) {
    return e.Message();
  }
  return "(no error)";
}

TEST(TvkSkinConvertorTest, DisagreementsAndCorruptionEndInErrors) {
  const TBytes abc = Bytes("abcdef");
  TBytes corrupt = Container(1, {Entry("a.bmp", 6, abc)});
  corrupt[corrupt.size() - 8] ^= 0x55;  // inside the deflate data or its checksum
  TBytes badHeader = Container(1, {Entry("a.bmp", 6, abc)});
  // Offset 21 is the magic 4, the count 4, the name length 4, a.bmp 5 and the stored size 4.
  badHeader[4 + 4 + 4 + 5 + 4] = 0x00;  // the zlib header's first byte
  struct TCase {
    const char* name;
    TBytes data;
    const char* fragment;
  };
  // When the stored size disagrees with the inflated data, the message names the entry. It gives
  // both sizes when the data is shorter and only the stored size when it is longer.
  const TCase zlibCases[] = {
      {"stored size larger", Container(1, {Entry("a.bmp", 7, abc)}),
       "\"a.bmp\": inflated data (6 bytes) is shorter than the stored size 7"},
      {"stored size smaller", Container(1, {Entry("a.bmp", 5, abc)}),
       "\"a.bmp\": inflated data is longer than the stored size 5"},
      {"stored size zero", Container(1, {Entry("a.bmp", 0, abc)}), "longer than the stored size 0"},
      {"negative size", Container(1, {Entry("a.bmp", -1, abc)}), "negative stored size -1"},
      {"corrupt stream", corrupt, "\"a.bmp\": "},
      {"bad zlib header", badHeader, "incorrect header check"},
  };
  for (const TCase& c : zlibCases) {
    const std::string message = ErrorOf<EZDecompressionError>(c.data);
    EXPECT_NE(message.find(c.fragment), std::string::npos) << c.name << ": " << message;
  }
  TBytes negativeName = Bytes("VKzf");
  Put32(negativeName, 1);
  Put32(negativeName, -4);
  EXPECT_NE(ErrorOf<EZDecompressionError>(negativeName).find("negative name length"),
            std::string::npos);

  // A name or size that claims more than is there, and entries missing altogether.
  TBytes longName = Bytes("VKzf");
  Put32(longName, 1);
  Put32(longName, 0x7FFFFFFF);
  longName.insert(longName.end(), {'a', 'b'});
  TBytes hugeSize = Container(1, {Entry("a.bmp", 0x7FFFFFFF, abc)});
  // A name claiming 0x7FFFFFFF bytes with two present, a count of three with one entry, and a
  // magic with no count all end in the stream's read error.
  const TBytes readCases[] = {longName, Container(3, {Entry("a.bmp", 6, abc)}), Bytes("VKzf")};
  for (const TBytes& data : readCases)
    EXPECT_EQ(ErrorOf<EReadError>(data), "Stream read error");
  // As a stored size, 0x7FFFFFFF ends in the decompression error instead, with the size printed in
  // full.
  EXPECT_NE(ErrorOf<EZDecompressionError>(hugeSize).find("shorter than the stored size 2147483647"),
            std::string::npos);
}

// Every cut from 4 bytes up to one short of the whole fails with one of the two errors. No image
// survives, because the image entry comes last and is never complete.
TEST(TvkSkinConvertorTest, EveryTruncationIsAnErrorAndKeepsEarlierEntries) {
  const std::string options = "[A]\nB=1\n";
  TvkSkinPacker packer;
  packer.Add("Options.dat", options);
  packer.Add("one.bmp", Random(700, 4));
  const TBytes full = packer.Pack();
  // 8 for the magic and count, 4 and 11 for the name length and Options.dat, 4 for the stored
  // size, then the compressed options.
  const std::size_t optionsEnd = 8 + 4 + 11 + 4 + Zlib(Bytes(options)).size();
  for (std::size_t length = 4; length < full.size(); ++length) {
    const TBytes cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
    TMemoryStream source;
    source.WriteBuffer(cut.data(), static_cast<std::int64_t>(cut.size()));
    TvkSkinConvertor convertor;
    convertor.SetBorrowedPackedData(&source);
    try {
      convertor.Unpack();
      ADD_FAILURE() << "length " << length << " unpacked";
    } catch (const EReadError&) {
    } catch (const EZDecompressionError&) {
    }
    // The options entry, once complete, stays after the error.
    ASSERT_EQ(convertor.Options() != nullptr, length >= optionsEnd) << "length " << length;
    if (convertor.Options() != nullptr) {
      EXPECT_EQ(Text(*convertor.Options()), options);
    }
    EXPECT_TRUE(convertor.Images().empty());
  }
}

// Stored names are upper-cased before comparison but the request is not. Of two names that are
// equal after upper-casing, the first wins, and an options entry among the images takes no place
// in Images.
TEST(TvkSkinConvertorTest, FindImageScansTheCountedItemsByUpperCasedName) {
  TvkSkinPacker packer;
  packer.Add("Master.bmp", std::string("m1"));
  packer.Add("MASTER.BMP", std::string("m2"));
  packer.Add("Options.dat", std::string(""));
  packer.Add("extra.bmp", std::string("e"));
  // Two options entries would leave the last image outside ImageCount; here one is.
  TUnpacked u(packer.Pack());
  ASSERT_EQ(u.convertor.ImageCount(), 3);
  const TvkImageItem* found = u.convertor.FindImage("MASTER.BMP");
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(Text(*found->Data), "m1");
  // FindImage rewinds the data it finds, so a moved position reads 0 again on the next call.
  found->Data->SetPosition(2);
  EXPECT_EQ(u.convertor.FindImage("MASTER.BMP")->Data->Position(), 0);
  EXPECT_EQ(u.convertor.FindImage("Master.bmp"), nullptr);  // the request is not upper-cased
  EXPECT_NE(u.convertor.FindImage("EXTRA.BMP"), nullptr);

  TvkSkinPacker twoOptions;
  twoOptions.Add("Options.dat", std::string(""));
  twoOptions.Add("a.bmp", std::string("a"));
  twoOptions.Add("Options.dat", std::string(""));
  twoOptions.Add("b.bmp", std::string("b"));
  // With two options entries only two images remain, yet ImageCount is 3 and B.BMP is still found.
  TUnpacked v(twoOptions.Pack());
  EXPECT_EQ(v.convertor.ImageCount(), 3);
  EXPECT_NE(v.convertor.FindImage("B.BMP"), nullptr);
}

class TTempFile {
 public:
  // The process id and a counter make each path unique, and the file is removed when the object
  // goes.
  explicit TTempFile(const TBytes& bytes)
      : fPath(::testing::TempDir() + "skin_" + std::to_string(getpid()) + "_" +
              std::to_string(++fCounter) + ".vkz") {
    std::FILE* f = std::fopen(fPath.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~TTempFile() { std::remove(fPath.c_str()); }
  const std::string& Path() const { return fPath; }

 private:
  static inline int fCounter = 0;
  std::string fPath;
};

// LoadSkinFile creates a convertor only when the file exists and reuses one it is given. With the
// release flag set, it drops the packed bytes after unpacking, even when unpacking throws.
TEST(TvkSkinConvertorTest, LoadSkinFile) {
  TvkSkinPacker packer;
  packer.Add("Options.dat", std::string("[X]"));
  packer.Add("a.bmp", std::string("a"));
  const TTempFile file(packer.Pack());

  std::unique_ptr<TvkSkinConvertor> convertor;
  LoadSkinFile(file.Path() + ".missing", convertor, true);
  EXPECT_EQ(convertor, nullptr) << "a missing file creates nothing";

  LoadSkinFile(file.Path(), convertor, false);
  ASSERT_NE(convertor, nullptr);
  EXPECT_EQ(Text(*convertor->Options()), "[X]");
  EXPECT_NE(convertor->PackedData(), nullptr) << "kept without the release flag";

  TvkSkinConvertor* same = convertor.get();
  LoadSkinFile(file.Path() + ".missing", convertor, true);
  EXPECT_EQ(convertor->Images().size(), 1u) << "a missing file leaves the convertor as it was";

  LoadSkinFile(file.Path(), convertor, true);
  EXPECT_EQ(convertor.get(), same) << "an existing convertor is reused";
  EXPECT_EQ(convertor->Images().size(), 1u) << "and cleared before unpacking";
  EXPECT_EQ(convertor->PackedData(), nullptr);

  // The file bytes are released also when unpacking fails.
  TBytes bad = packer.Pack();
  // Cutting three bytes leaves the last entry incomplete, so the options read before it stay.
  bad.resize(bad.size() - 3);
  const TTempFile broken(bad);
  EXPECT_THROW(LoadSkinFile(broken.Path(), convertor, true), EReadError);
  EXPECT_EQ(convertor->PackedData(), nullptr);
  EXPECT_NE(convertor->Options(), nullptr);
}

}  // namespace
