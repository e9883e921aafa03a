/*
 * Checks skins stored in form data and read by a TskSkinManager. The older collection form fills
 * the tables directly from its GeneralData, Images and Patterns items and its MasterBitmap,
 * without an options text. A stored Data container wins over those collections, and stored
 * pictures must carry a length prefix. Forms come from the SkinManagerTest fixture and are deleted
 * at the end of each test.
 */
#include "skin/store/TskStoredSkins.h"

#include <gtest/gtest.h>

#include "platform/BmpWriter.h"
#include "platform/JpegCodec.h"
#include "tests/skin/store/SkinManagerFixture.h"

namespace skin_test {
namespace {

// A picture as form data stores it: its byte count, then the file.
std::string PictureData(const TBytes& file) {
  // Four little-endian count bytes come first, so a 70-byte file gives 46 00 00 00. The file
  // follows, and everything is written as form hex.
  TBytes bytes(4);
  const auto n = static_cast<std::uint32_t>(file.size());
  for (int i = 0; i < 4; ++i)
    bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(n >> (8 * i));
  bytes.insert(bytes.end(), file.begin(), file.end());
  return FormHex(bytes);
}

TBytes Bmp(int width, int height) {
  return EncodeBmp24(TDib(width, height, 24));
}

const TskGeneralData& Section(const TskSkinManager& m, const char* name) {
  const int index = m.FindSection(name);
  EXPECT_GE(index, 0) << name;
  // A missing section casts -1 to the largest size, so at() throws std::out_of_range and the test
  // ends there.
  return m.Tables().GeneralData().at(static_cast<std::size_t>(index));
}

// The older collection form, read from form data and loaded without an options text.
TEST_F(SkinManagerTest, CollectionFormFillsTheTables) {
  // There are three general-data items, three image items and two pattern items. BUTTON's
  // single-word HotFontColor and EDIT's FontColor containing x show how the five-word colour lists
  // are read.
  TForm* form = FormWithManager(R"(    InternalSkins = <
      item
        Name = 'Old'
        GeneralData = <
          item
            SectionName = 'BUTTON'
            ParentClass = 'PANEL'
            Color = 255
            HotColor = 65280
            Bevel = cbRaisedHard
            ShadowEnabled = True
            FadingIterations = 7
            GradientData = '255;0;50;0;0'
            FontColor = '0 -1 -1 -1 -1'
            HotFontColor = '255'
            BorderColor2 = 7
          end
          item
            SectionName = 'EDIT'
            Color = 100
            HotFontColor = '1 2 3 4 5'
            FontColor = '1 2 x 4 5'
          end
          item
            SectionName = 'PANEL'
            Color = -16777201
          end>
        Images = <
          item
            SectionName = 'button'
            PropertyName = 'glyphmask'
            Image.Data = )" + PictureData(Bmp(5, 5)) +
                                R"(
            Left = 0
            Top = 0
            Right = 12
            Bottom = 6
            ImageCount = 0
            MaskType = 0
          end
          item
            Name = 'own'
            SectionName = 'BUTTON'
            PropertyName = 'PATTERN'
            Image.Data = )" + PictureData(Bmp(6, 2)) +
                                R"(
            ImageCount = 1
            StretchMode = 2
            BorderWidth = 4
          end
          item
            Name = 'tex'
            SectionName = 'EDIT'
            PropertyName = 'HOTPATTERN'
            Image.Data = )" + PictureData(Bmp(3, 3)) +
                                R"(
            ImageCount = 1
            StretchMode = 5
            ImgType = itisaTexture
            WL = 1
          end>
        Patterns = <
          item
            Name = 'wood'
            SectionName = 'form'
            PropertyName = 'pattern'
            Image.Data = )" + PictureData(SaveJpegToMemory(TDib(20, 10, 24))) +
                                R"(
          end
          item
            Name = 'wood'
            SectionName = 'panel'
            PropertyName = 'pattern'
          end>
        MasterBitmap.Data = )" + PictureData(Bmp(40, 20)) +
                                R"(
        Shadow1Color = 255
        Shadow1Blur = 3
        Version = 5.5
        Author = 'someone'
        Data = {}
      end>
    SkinName = 'Old'
)");
  TskSkinManager* m = ManagerOf(form);
  ASSERT_NE(m, nullptr);
  ASSERT_TRUE(m->Active());
  EXPECT_FALSE(m->IsPacked());
  EXPECT_EQ(m->SkinInfo(), "5.5");
  EXPECT_EQ(m->SkinData().Author, "someone");
  EXPECT_EQ(m->SkinData().Shadow1Color, 255);
  EXPECT_EQ(m->SkinData().Shadow1Blur, 3);
  EXPECT_EQ(m->SkinData().BorderColor, 0xFF00FF) << "the stored default";
  EXPECT_EQ(m->Tables().MasterBitmap().Width(), 40);

  const TskGeneralData& button = Section(*m, "BUTTON");
  EXPECT_EQ(button.ParentClass, "PANEL");
  EXPECT_EQ(button.Color, 255);
  EXPECT_EQ(button.HotColor, 65280);
  EXPECT_EQ(button.Bevel, cbRaisedHard);
  EXPECT_TRUE(button.ShadowEnabled);
  EXPECT_EQ(button.FadingIterations, 7);
  EXPECT_EQ(button.BorderColor2, 7);
  ASSERT_EQ(button.GradientArray.size(), 1u);
  EXPECT_EQ(button.GradientArray[0].Percent, 50);
  EXPECT_EQ(button.FontColor, (std::array<TColor, 5>{0, -1, -1, -1, -1}));
  EXPECT_EQ(button.HotFontColor, (std::array<TColor, 5>{0, -1, -1, -1, -1}))
      << "a single word is not five: text colour 0, no contours";
  // A word that is no number ends the copy of that item; the load goes on with the next.
  const TskGeneralData& edit = Section(*m, "EDIT");
  EXPECT_EQ(edit.Color, 100);
  // EDIT's HotFontColor comes before the bad FontColor in the item, so it is kept.
  EXPECT_EQ(edit.HotFontColor, (std::array<TColor, 5>{1, 2, 3, 4, 5}));
  EXPECT_EQ(edit.FontColor, (std::array<TColor, 5>{0, -1, -1, -1, -1}));
  EXPECT_EQ(Section(*m, "PANEL").Color, -16777201) << "colours are not resolved";
  EXPECT_EQ(Section(*m, "PANEL").FadingIterations, 0) << "no inheritance from defaults";

  ASSERT_EQ(m->Tables().Masks().size(), 3u);
  // Masks keep item order, and section and property names are upper-cased: button and glyphmask
  // become BUTTON and GLYPHMASK.
  const TskMaskData& glyph = m->Tables().Masks()[0];
  EXPECT_EQ(glyph.SectionName, "BUTTON");
  EXPECT_EQ(glyph.PropertyName, "GLYPHMASK");
  EXPECT_EQ(glyph.Bmp, nullptr) << "no Name: the master rectangle, whatever Image holds";
  EXPECT_EQ(glyph.R, (TRect{0, 0, 12, 6}));
  EXPECT_EQ(glyph.ImageCount, 3) << "image count 0 means three states over a mask";
  EXPECT_EQ(glyph.MaskType, 1);
  // Three states and mask type 1 give 12 / (3 × 3) = 1 and 6 / ((1 + 1) × 3) = 1.
  EXPECT_EQ(glyph.WL, 12 / 9);
  EXPECT_EQ(glyph.WT, 6 / 6);
  EXPECT_EQ(glyph.Manager, m);

  // A Name gives the item its own bitmap, so R is that bitmap's 6 by 2 and the BorderWidth of 4
  // fills every width. StretchMode 2 is not kept.
  const TskMaskData& own = m->Tables().Masks()[1];
  ASSERT_NE(own.Bmp, nullptr);
  EXPECT_EQ(own.R, (TRect{0, 0, 6, 2}));
  EXPECT_EQ(own.ImgType, itisaTexture) << "PATTERN pieces are textures";
  EXPECT_EQ(own.DrawMode, 0) << "the item itself was no texture";
  EXPECT_EQ(own.WL, 4);
  EXPECT_EQ(own.WB, 4);
  // An item stored as a texture keeps StretchMode 5 as its DrawMode.
  const TskMaskData& texture = m->Tables().Masks()[2];
  EXPECT_EQ(texture.DrawMode, 5);
  EXPECT_EQ(texture.WL, 1) << "widths written stay";
  EXPECT_EQ(texture.WT, 0);

  // Both pattern items are named wood. The PANEL one has no picture and gets the FORM one's, and
  // both section names are upper-cased.
  ASSERT_EQ(m->Tables().Patterns().size(), 2u);
  EXPECT_EQ(m->Tables().Patterns()[0].SectionName, "FORM");
  EXPECT_EQ(m->Tables().Patterns()[0].Image->Width(), 20) << "small stored pictures stay patterns";
  EXPECT_EQ(m->Tables().Patterns()[1].SectionName, "PANEL");
  EXPECT_EQ(m->Tables().Patterns()[1].Image->Width(), 20) << "shared by name";
  EXPECT_EQ(m->FindPattern(m->FindSection("PANEL"), "PANEL", "PATTERN"), 1);
  delete form;
}

// When the stored skin has both collections and a Data container, the container is loaded: its
// GLOBALINFO is there and the collection's section is not.
TEST_F(SkinManagerTest, AStoredContainerTakesPrecedenceOverTheCollections) {
  TForm* form = FormWithManager(R"(    InternalSkins = <
      item
        Name = 'Both'
        GeneralData = <
          item
            SectionName = 'FROMCOLLECTION'
          end>
        Data = )" + FormHex(ReadBytes(PROJECT1_INTERNAL_SKIN)) +
                                R"(
      end>
    SkinName = 'Both'
)");
  TskSkinManager* m = ManagerOf(form);
  EXPECT_TRUE(m->IsPacked());
  EXPECT_EQ(m->FindSection("FROMCOLLECTION"), -1);
  EXPECT_GE(m->FindSection("GLOBALINFO"), 0);
  delete form;
}

TEST_F(SkinManagerTest, PictureDataMustHoldTheBytesItAnnounces) {
  TBitmap bitmap;
  const TBytes file = Bmp(2, 2);
  TBytes short_(4);
  // Only the low count byte is set, to one more than the file's size, which is enough while the
  // small BMP stays under 255 bytes.
  short_[0] = static_cast<std::uint8_t>(file.size() + 1);
  short_.insert(short_.end(), file.begin(), file.end());
  EXPECT_THROW(ReadStoredPicture(bitmap, short_), EReadError);
  // Two bytes cannot hold the four-byte count.
  EXPECT_THROW(ReadStoredPicture(bitmap, TBytes{1, 0}), EReadError);
  TBytes notAPicture = {3, 0, 0, 0, 'a', 'b', 'c'};
  // A correct count of three over bytes that are not a picture fails as well.
  EXPECT_THROW(ReadStoredPicture(bitmap, notAPicture), EReadError);
  EXPECT_THROW(FormWithManager("    InternalSkins = <\n      item\n        Image.Data = {00}\n"
                               "      end>\n"),
               EReadError)
      << "stored skins have no Image";
}

}  // namespace
}  // namespace skin_test
