/*
 * Tests packing a skin folder into one container: each test fills its own temporary folder, packs
 * it into bytes with PackSkinFolder or into a file with PackSkinFolderToFile, and checks the
 * result byte by byte or by unpacking it with LoadSkinFile. A successful pack leaves no .tmp file
 * beside the target; a refused one, signalled by ESkinPackError, leaves neither file.
 */
#include "tools/skinpack/SkinFolderPacker.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "skin/store/TvkSkinConvertor.h"

namespace fs = std::filesystem;

namespace {

class SkinFolderPackerTest : public testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test so tests never share a folder; removed first so that files left
    // by an earlier run cannot leak in.
    root_ =
        fs::temp_directory_path() /
        ("skinpack_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "skin");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const std::string& name, const std::string& bytes) {
    // Writes the bytes unchanged in binary mode, so embedded NULs and line ends stay as given.
    std::ofstream(root_ / "skin" / name, std::ios::binary) << bytes;
  }
  std::string Folder() const { return (root_ / "skin").string(); }

  static std::string Text(const TMemoryStream& stream) {
    return {reinterpret_cast<const char*>(stream.Memory()),
            static_cast<std::size_t>(stream.DataSize())};
  }

  std::unique_ptr<TvkSkinConvertor> Unpack(const std::string& file) {
    std::unique_ptr<TvkSkinConvertor> convertor;
    // The pointer starts null; callers assert that it is set before using it.
    LoadSkinFile(file, convertor, true);
    return convertor;
  }

  fs::path root_;
};

// Also shows that the options file is found despite its mixed-case name, and that a dot file and a
// subfolder are left out, leaving three images.
TEST_F(SkinFolderPackerTest, PacksTheOptionsFirstAndTheOtherFilesInNameOrder) {
  Write("options.DAT", "[GLOBALINFO]\r\nMASTERBITMAP=MASTER.BMP\r\n");
  Write("Master.bmp", std::string(300, 'm'));
  Write("Glow.jpg", "jpeg bytes");
  Write("ButtonHuge.bmp", std::string("\0\1\2huge", 7));
  Write(".hidden", "not packed");
  fs::create_directories(root_ / "skin" / "sub");
  const std::string target = (root_ / "out.vkz").string();

  PackSkinFolderToFile(Folder(), target);

  EXPECT_FALSE(fs::exists(target + ".tmp"));
  const auto convertor = Unpack(target);
  ASSERT_NE(convertor, nullptr);
  ASSERT_NE(convertor->Options(), nullptr);
  EXPECT_EQ(Text(*convertor->Options()), "[GLOBALINFO]\r\nMASTERBITMAP=MASTER.BMP\r\n");
  EXPECT_EQ(convertor->ImageCount(), 3);
  ASSERT_EQ(convertor->Images().size(), 3u);
  const char* order[] = {"ButtonHuge.bmp", "Glow.jpg", "Master.bmp"};
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(convertor->Images()[i].Name, order[i]);
  EXPECT_EQ(Text(*convertor->Images()[0].Data), std::string("\0\1\2huge", 7));
  EXPECT_EQ(Text(*convertor->Images()[2].Data), std::string(300, 'm'));
  EXPECT_FALSE(convertor->Images()[1].IsBitmap);
}

TEST_F(SkinFolderPackerTest, EntriesAreDefaultLevelZlibStreams) {
  Write("Options.dat", "[FORM]\r\nCOLOR=0\r\n");
  // Offsets in this layout: magic at 0, entry count at 4, name length at 8, name at 12 to 22,
  // inflated size at 23 and zlib header at 27; the single-byte checks read the low byte of each
  // four-byte count.
  const std::vector<std::uint8_t> bytes = PackSkinFolder(Folder());
  // Magic, one entry, name length 11, the name, inflated size 17, then the zlib header.
  const std::string head(reinterpret_cast<const char*>(bytes.data()), 4);
  EXPECT_EQ(head, "VKzf");
  // 8 + 4 + 11 + 4 + 2 is 29 bytes, the least that makes index 28 valid.
  ASSERT_GT(bytes.size(), 8u + 4 + 11 + 4 + 2);
  EXPECT_EQ(bytes[4], 1);
  EXPECT_EQ(bytes[8], 11);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data()) + 12, 11), "Options.dat");
  // 17 is the byte length of the options text written above: 6 + 2 + 7 + 2.
  EXPECT_EQ(bytes[23], 17);
  EXPECT_EQ(bytes[27], 0x78);
  EXPECT_EQ(bytes[28], 0x9C);
}

TEST_F(SkinFolderPackerTest, RefusesFoldersThatCannotBeASkin) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
  };
  // Two names that differ only in case both count as options files, so that folder is ambiguous.
  const Case cases[] = {
      {"no options file", {"Master.bmp"}},
      {"two options files", {"Options.dat", "OPTIONS.DAT"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(root_ / "skin");
    fs::create_directories(root_ / "skin");
    for (const std::string& name : c.files)
      Write(name, "x");
    const std::string target = (root_ / "out.vkz").string();
    EXPECT_THROW(PackSkinFolderToFile(Folder(), target), ESkinPackError);
    EXPECT_FALSE(fs::exists(target));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
  }
  EXPECT_THROW(PackSkinFolder((root_ / "missing").string()), ESkinPackError);
}

TEST_F(SkinFolderPackerTest, AnUnwritableTargetLeavesNothingBehind) {
  Write("Options.dat", "[FORM]\r\n");
  // The target's parent folder does not exist, and the packer must not create it.
  const std::string target = (root_ / "missing" / "out.vkz").string();
  EXPECT_THROW(PackSkinFolderToFile(Folder(), target), ESkinPackError);
  EXPECT_FALSE(fs::exists(root_ / "missing"));
}

}  // namespace
