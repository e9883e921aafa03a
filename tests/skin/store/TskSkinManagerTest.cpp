/*
 * Drives the skin manager through whole loads. It checks which source wins for a skin name (stored
 * container, folder or packed file), hue and saturation recolouring, skin name listing and skin
 * directory resolution. It also covers third-party class lists, hot-control messages, switching
 * skinning off and on, cached section indexes and common sections. Helpers write one-row BMPs,
 * read pixels back and reduce the tables to a text snapshot, so loads from different sources can
 * be compared whole. TCommandRecorder controls placed on a form record, in order, each command the
 * manager broadcasts and the LPARAM it carries.
 */
#include "skin/store/TskSkinManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "framework/StdCtrls.h"
#include "platform/BmpWriter.h"
#include "skin/store/TvkSkinPacker.h"
#include "tests/skin/store/SkinManagerFixture.h"
#include "tests/skin/store/SkinMessageRecorder.h"

namespace skin_test {
namespace {

constexpr TColor kRed = RGB(255, 0, 0);
// Brown has three distinct channels, so both changes show: a hue of 120 turns RGB(100, 50, 0) into
// RGB(0, 100, 50).
constexpr TColor kBrown = RGB(100, 50, 0);
// This is the key colour: the recolour tests expect pixels of this exact colour to be left alone.
constexpr TColor kFuchsia = RGB(255, 0, 255);
// The three channels are equal, so this colour has no hue and saturation leaves it grey.
constexpr TColor kGrey = RGB(77, 77, 77);

// A one-row BMP whose pixels have the given colours.
TBytes BmpRow(const std::vector<TColor>& colours) {
  // Each pixel is written blue, green, red, the 24 bpp BMP byte order that Pixel reads back.
  TDib dib(static_cast<int>(colours.size()), 1, 24);
  for (std::size_t x = 0; x < colours.size(); ++x) {
    std::uint8_t* p = dib.Row(0) + 3 * x;
    p[0] = GetBValue(colours[x]);
    p[1] = GetGValue(colours[x]);
    p[2] = GetRValue(colours[x]);
  }
  return EncodeBmp24(dib);
}

// The default y reads the only row of a BmpRow image.
TColor Pixel(const TBitmap& b, int x, int y = 0) {
  const std::uint8_t* p = b.ScanLine(y) + 3 * x;
  return RGB(p[2], p[1], p[0]);
}

// Everything a load puts into the tables, as text, so that two loads can be compared whole.
std::string Snapshot(const TskSkinTables& t) {
  std::ostringstream out;
  auto bitmap = [&out](const TBitmap& b) {
    out << b.Width() << "x" << b.Height() << ":";
    // Each pixel byte is folded into a 64-bit hash by xor and then multiply. Only Width * 3 bytes
    // of each row are read, so row padding never affects the snapshot.
    std::uint64_t hash = 1469598103934665603ull;
    for (int y = 0; y < b.Height(); ++y) {
      const std::uint8_t* row = b.ScanLine(y);
      for (int i = 0; i < b.Width() * 3; ++i)
        hash = (hash ^ row[i]) * 1099511628211ull;
    }
    out << hash << "\n";
  };
  bitmap(t.MasterBitmap());
  const TskSkinData& d = t.SkinData();
  // The fields are written without separators, which is enough to compare two snapshots for
  // equality.
  out << d.Version << d.Author << d.Description << d.Shadow1Color << d.Shadow1Offset
      << d.Shadow1Blur << d.Shadow1Transparency << d.BorderColor << d.BISpace << "\n";
  for (const TskGeneralData& g : t.GeneralData()) {
    out << g.SectionName << "<" << g.ParentClass << "> " << g.Color << " " << g.HotColor << " "
        << g.Bevel << g.HotBevel << " " << g.GradientData << "|" << g.HotGradientData << " "
        << g.Transparency << g.ShadowEnabled << g.ShowFocus << g.FadingEnabled << " "
        << g.BorderColor1 << " " << g.BorderColor2;
    for (TColor c : g.FontColor)
      out << " " << c;
    for (TColor c : g.HotFontColor)
      out << " " << c;
    out << " " << g.GradientArray.size() << "/" << g.HotGradientArray.size() << "\n";
  }
  for (const TskMaskData& m : t.Masks()) {
    out << m.SectionName << "." << m.PropertyName << " " << m.R.Left << "," << m.R.Top << ","
        << m.R.Right << "," << m.R.Bottom << " " << m.ImageCount << m.MaskType << m.BorderWidth
        << m.DrawMode << m.ImgType << " " << m.WL << m.WT << m.WR << m.WB << " ";
    // A mask without a bitmap of its own prints "-" so that it still takes a fixed place in the
    // text.
    if (m.Bmp)
      bitmap(*m.Bmp);
    else
      out << "-\n";
  }
  for (const TskPatternData& p : t.Patterns()) {
    out << p.SectionName << "." << p.PropertyName << " ";
    bitmap(*p.Image);
  }
  return out.str();
}

const std::string kInternalName = "Greenline (internal)";

TBytes InternalContainer() {
  // The build supplies this path. EXPECT rather than ASSERT lets the calling test go on and fail
  // at its own checks.
  TBytes bytes = ReadBytes(PROJECT1_INTERNAL_SKIN);
  EXPECT_FALSE(bytes.empty()) << "the build packs " << PROJECT1_INTERNAL_SKIN;
  return bytes;
}

// Puts the internal skin into the manager's stored skins.
void AddStored(TskSkinManager& m, const std::string& name, const TBytes& container) {
  // Add appends a new entry to the manager's stored skins, and ReadData gives it the container
  // bytes.
  TskStoredSkin* stored = m.InternalSkins().Add();
  stored->Name = name;
  stored->ReadData(container);
}

TEST_F(SkinManagerTest, StoredSkinOfTheFormDataIsUnpackedLoadedAndAnnounced) {
  TTempDir skins;  // exists, but holds neither a packed file nor a folder of the name
  auto* form = new TForm(fApp);
  auto* edit = new TCommandRecorder(form, true);
  edit->SetParent(form);
  // The form text embeds the stored container and points SkinDirectory at an empty folder, so only
  // the stored skin can answer the name.
  ReadComponentFromText(*form,
                        "object Form: TForm\n"
                        "  object skSkinManager1: TskSkinManager\n" +
                            StoredSkin(kInternalName, InternalContainer()) +
                            "    MenuSupport.IcoLineSkin = ''\n"
                            "    SkinDirectory = '" +
                            skins.Path() +
                            "'\n"
                            "    SkinName = '" +
                            kInternalName +
                            "'\n"
                            "    SkinInfo = '5.41'\n"
                            "  end\nend\n");
  TskSkinManager* m = ManagerOf(form);
  ASSERT_NE(m, nullptr);
  // The first manager created becomes DefaultManager; deleting the form that owns it resets the
  // pointer to null.
  EXPECT_EQ(DefaultManager, m);
  EXPECT_TRUE(m->Active());
  EXPECT_EQ(m->SkinName(), kInternalName);
  EXPECT_TRUE(m->IsPacked()) << "the stored container, not a file";
  // Nothing came from disk, so there is no skin folder.
  EXPECT_EQ(m->SkinData().SkinFolder, "");
  EXPECT_TRUE(m->SkinData().Loaded);
  EXPECT_EQ(m->SkinInfo(), "5.41");
  EXPECT_GE(m->FindSection("BUTTON"), 0);
  EXPECT_FALSE(m->Tables().MasterBitmap().Empty());
  // The form text gave an empty IcoLineSkin, but it reads back "ICOLINE" after the load.
  EXPECT_EQ(m->MenuSupport().IcoLineSkin, "ICOLINE");
  EXPECT_TRUE(m->HookInstalled()) << "the default manager hooks the thread at its first skin";
  // Comparing sizes shows the stored entry still holds every byte of the container after the load.
  EXPECT_EQ(m->InternalSkins().Items(0)->Data().Size(),
            static_cast<std::int64_t>(InternalContainer().size()))
      << "unpacking borrows the stored bytes and leaves them with the stored skin";

  // While the form data is read the form is loading and is not reached; once it is read the
  // announcement follows: new skin, stop fading, refresh, each carrying the manager.
  ASSERT_EQ(edit->Commands(), (std::vector<int>{CMD_SKIN_NEW, CMD_STOP_FADING, CMD_SKIN_REFRESH}));
  // Receivers tell managers apart by this LPARAM, which is the manager's address.
  for (const auto& r : edit->Received)
    EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(m));
  delete form;
  EXPECT_EQ(DefaultManager, nullptr);
}

TEST_F(SkinManagerTest, DefaultsOfANewManager) {
  TskSkinManager m(nullptr);
  EXPECT_TRUE(m.Active());
  // The directory default is a drive path; SkinDirectoryResolution shows how such a path is kept.
  EXPECT_EQ(m.SkinDirectory(), "c:\\Skins");
  EXPECT_EQ(m.SkinInfo(), "N/A");
  EXPECT_EQ(TskSkinManager::Version(), "5.46");
  EXPECT_EQ(m.SkinningRules(), srStdForms | srStdDialogs | srThirdParty);
  EXPECT_EQ(m.AnimEffects().DialogShow.Time, 100);
  EXPECT_EQ(m.AnimEffects().FormShow.Time, 0);
  EXPECT_EQ(m.MenuSupport().ExtraLineWidth, 32);
  // Edits have 18 default third-party class names, and UpdateThirdLists(true) restores them.
  EXPECT_EQ(m.ThirdLists(tpEdits).size(), 18u);
  EXPECT_EQ(m.ThirdLists(tpEdits).front(), "TEdit");
  EXPECT_EQ(m.ThirdLists(tpVirtualTrees).back(), "TVirtualDrawTree");
  // A value of -1 means that no section index is cached.
  EXPECT_EQ(m.CachedIndexes().GlobalInfo, -1);
}

// The internal skin from its three places: stored in the form data, a skin folder and a packed
// file in the skin directory ("c:\Skins" under a drive root of the test's own).
TEST_F(SkinManagerTest, FolderAndPackedFileOfTheSameSkinYieldTheSameTables) {
  TTempDir drive;
  // With this variable set, the default "c:\Skins" resolves under the temporary drive; the test
  // clears it at the end.
  ASSERT_EQ(setenv("PROJECT1_DRIVE_ROOT", drive.Path().c_str(), 1), 0);
  const std::string skins = drive.Path() + "/Skins";
  std::filesystem::create_directories(skins);

  TskSkinManager m(nullptr);
  AddStored(m, kInternalName, InternalContainer());
  m.SetSkinName(kInternalName);
  ASSERT_TRUE(m.Active());
  EXPECT_TRUE(m.IsPacked());
  // The stored load is the reference that the folder and packed-file loads must match exactly.
  const std::string stored = Snapshot(m.Tables());
  // Checking the size first keeps two empty snapshots from passing as equal.
  ASSERT_GT(m.Tables().GeneralData().size(), 50u);

  // A folder of that name wins over the stored skin.
  std::filesystem::copy(PROJECT1_GREENLINE_SOURCES, skins + "/" + kInternalName);
  m.SetSkinName(kInternalName);
  EXPECT_FALSE(m.IsPacked());
  // SkinFolder is reported with backslashes and a trailing separator, in the default directory's
  // form.
  EXPECT_EQ(m.SkinData().SkinFolder, "c:\\Skins\\" + kInternalName + "\\");
  EXPECT_EQ(Snapshot(m.Tables()), stored);

  // A packed file wins over both.
  WriteBytes(skins + "/" + kInternalName + ".vkz", InternalContainer());
  m.SetSkinName(kInternalName);
  EXPECT_TRUE(m.IsPacked());
  // A packed file sets SkinFolder to the skin directory itself, not to a folder per skin.
  EXPECT_EQ(m.SkinData().SkinFolder, "c:\\Skins\\");
  EXPECT_EQ(Snapshot(m.Tables()), stored);
  unsetenv("PROJECT1_DRIVE_ROOT");
}

TEST_F(SkinManagerTest, ANameThatMatchesNothing) {
  TTempDir skins;
  auto* form = new TForm(fApp);
  auto* edit = new TCommandRecorder(form, true);
  edit->SetParent(form);

  {  // With stored skins the first one is loaded and takes the name.
    TskSkinManager m(nullptr);
    m.SetSkinDirectory(skins.Path());
    AddStored(m, kInternalName, InternalContainer());
    // "Nowhere" matches no folder, packed file or stored name, so the first stored skin is loaded
    // instead.
    m.SetSkinName("Nowhere");
    EXPECT_TRUE(m.Active());
    EXPECT_EQ(m.SkinName(), kInternalName);
    EXPECT_GE(m.FindSection("FORM"), 0);
  }
  // This drops the first block's broadcasts, so only the second block's removal is checked.
  edit->Received.clear();
  {  // Without any, skinning stops: the receivers hear the removal and the tables are empty.
    TskSkinManager m(nullptr);
    m.SetSkinDirectory(skins.Path());
    m.SetSkinName("Nowhere");
    EXPECT_FALSE(m.Active());
    // The unmatched name is kept even though nothing loaded.
    EXPECT_EQ(m.SkinName(), "Nowhere");
    EXPECT_TRUE(m.Tables().GeneralData().empty());
    EXPECT_EQ(m.SkinInfo(), "N/A");
    EXPECT_EQ(edit->Commands(), std::vector<int>{CMD_SKIN_REMOVE});
  }
  delete form;
}

TEST_F(SkinManagerTest, APackedFileThatIsNotAContainerLeavesTheApplicationUnskinned) {
  TTempDir skins;
  TBytes bad = InternalContainer();
  bad[0] = 'v';  // "vKzf"
  WriteBytes(skins.Path() + "/Bad.vkz", bad);
  // The recorder collects the messages that the load reports through the skin message handler.
  TSkinMessageRecorder messages;
  TskSkinManager m(nullptr);
  m.SetSkinDirectory(skins.Path());
  AddStored(m, kInternalName, InternalContainer());
  m.SetSkinName(kInternalName);
  // A working skin is loaded first, to show that a failed load removes it rather than keeping the
  // previous tables.
  ASSERT_TRUE(m.Active());
  m.SetSkinName("Bad");
  EXPECT_EQ(messages.Messages,
            std::vector<std::string>{"Warning: Loaded data is not packed Veneer file"});
  EXPECT_FALSE(m.Active());
  EXPECT_TRUE(m.Tables().GeneralData().empty());
  EXPECT_TRUE(m.Tables().Masks().empty());
  EXPECT_FALSE(m.SkinData().Loaded);
}

// A small folder skin whose colours show the recolouring: red and brown sections, a master
// bitmap with red, brown, key and grey pixels, and a piece with its own bitmap.
class RecolourTest : public SkinManagerTest {
 protected:
  void SetUp() override {
    SkinManagerTest::SetUp();
    const std::string folder = skins.Path() + "/Tint/";
    // The options name MASTER.BMP and PIECE.BMP, but the files are written as Master.bmp and
    // Piece.bmp. The values are TColors: 255 is red, 12900 is 100 + 50 * 256 (brown) and 5066061
    // is 77 in all three channels (grey). The gradient runs from red to brown, and TCTOP fills
    // FontColor[2].
    WriteText(folder + "Options.dat",
              "[GLOBALINFO]\nMASTERBITMAP=MASTER.BMP\nSHADOW1COLOR=255\nBORDERCOLOR=255\n"
              "[BUTTON]\nCOLOR=255\nHOTCOLOR=5066061\nFONTCOLOR=255\nTCTOP=12900\n"
              "SHADOWCOLOR=255\nBORDERCOLOR1=255\nBORDERCOLOR2=255\n"
              "GRADIENTDATA=255;12900;50;0;0\nBORDERSMASK=PIECE.BMP\n"
              "[EDIT]\nCOLOR=12900\n");
    WriteBytes(folder + "Master.bmp", BmpRow({kRed, kBrown, kFuchsia, kGrey}));
    WriteBytes(folder + "Piece.bmp", BmpRow({kRed, kBrown, kFuchsia}));
  }
  void Load(TskSkinManager& m) {
    m.SetSkinDirectory(skins.Path());
    m.SetSkinName("Tint");
    ASSERT_TRUE(m.Active());
  }
  const TskGeneralData& Section(TskSkinManager& m, const char* name) {
    // at() throws when FindSection returns -1, instead of reading past the table.
    return m.Tables().GeneralData().at(static_cast<std::size_t>(m.FindSection(name)));
  }

  TTempDir skins;
};

TEST_F(RecolourTest, HueAndSaturationFigures) {
  struct TCase {
    int hue, saturation;
    TColor red, brown;  // what the two colours become
  };
  // Hue is in degrees and wraps at 360. At saturation -100 each colour becomes its channel
  // average: red (255 + 0 + 0) / 3 = 85 and brown (100 + 50 + 0) / 3 = 50. At +100, brown's red
  // channel becomes 50 + 2 * (100 - 50) = 150 and its blue channel 50 - 100, clamped to 0. At 49
  // the red channel is 50 + 1.49 * 50 = 124.5.
  const TCase cases[] = {
      {120, 0, RGB(0, 255, 0), RGB(0, 100, 50)},
      {-120, 0, RGB(0, 0, 255), RGB(50, 0, 100)},
      {360 + 120, 0, RGB(0, 255, 0), RGB(0, 100, 50)},
      {0, -100, RGB(85, 85, 85), RGB(50, 50, 50)},    // every colour its grey
      {0, 100, kRed, RGB(150, 50, 0)},                // twice the distance from grey, clamped
      {0, 49, kRed, RGB(124, 50, 0)},                 // 124.5 rounds to even
      {0, 150, kRed, RGB(124, 50, 0)},                // acts like 49
      {0, 101, kRed, kBrown},                         // changes nothing
      {120, -100, RGB(85, 85, 85), RGB(50, 50, 50)},  // hue first, then saturation
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "hue " << c.hue << ", saturation " << c.saturation);
    TskSkinManager m(nullptr);
    m.SetHueOffset(c.hue);
    m.SetSaturation(c.saturation);
    Load(m);
    const TBitmap& master = m.Tables().MasterBitmap();
    EXPECT_EQ(Pixel(master, 0), c.red);
    EXPECT_EQ(Pixel(master, 1), c.brown);
    EXPECT_EQ(Pixel(master, 2), kFuchsia) << "the key colour stays";
    EXPECT_EQ(Pixel(master, 3), kGrey) << "grey pixels stay";
    const TskMaskData& piece = m.Tables().Masks().at(
        static_cast<std::size_t>(m.FindMask(m.FindSection("BUTTON"), "BUTTON", "BORDERSMASK")));
    ASSERT_NE(piece.Bmp, nullptr);
    EXPECT_EQ(Pixel(*piece.Bmp, 0), c.red);
    EXPECT_EQ(Pixel(*piece.Bmp, 1), c.brown);
    EXPECT_EQ(Pixel(*piece.Bmp, 2), kFuchsia);

    const TskGeneralData& button = Section(m, "BUTTON");
    EXPECT_EQ(button.Color, c.red);
    EXPECT_EQ(button.HotColor, kGrey) << "grey colours have no hue; saturation keeps grey";
    EXPECT_EQ(button.FontColor[0], c.red);
    EXPECT_EQ(button.FontColor[2], c.brown);
    EXPECT_EQ(button.FontColor[1], -1) << "no contour stays no contour";
    ASSERT_EQ(button.GradientArray.size(), 1u);
    EXPECT_EQ(button.GradientArray[0].Color1, c.red);
    EXPECT_EQ(button.GradientArray[0].Color2, c.brown);
    EXPECT_EQ(button.ShadowColor, kRed) << "not recoloured";
    EXPECT_EQ(button.BorderColor1, kRed) << "not recoloured";
    EXPECT_EQ(button.BorderColor2, kRed) << "not recoloured";
    EXPECT_EQ(Section(m, "EDIT").Color, c.brown);
    // The GLOBALINFO colours are recoloured, unlike the section's shadow and border colours.
    EXPECT_EQ(m.SkinData().Shadow1Color, c.red);
    EXPECT_EQ(m.SkinData().BorderColor, c.red);
  }
}

TEST_F(RecolourTest, AHueChangeReloadsTheSkinAndRepaintsWithoutANewAnnouncement) {
  auto* form = new TForm(fApp);
  auto* edit = new TCommandRecorder(form, true);
  edit->SetParent(form);
  TskSkinManager m(nullptr);
  m.SetHueOffset(120);  // no skin yet: only stored
  EXPECT_TRUE(edit->Received.empty());
  Load(m);
  EXPECT_EQ(Section(m, "BUTTON").Color, RGB(0, 255, 0)) << "the stored offset applies at load";
  edit->Received.clear();

  // If 240 were added to the earlier 120, the button would come out green rather than blue.
  m.SetHueOffset(240);
  EXPECT_EQ(Section(m, "BUTTON").Color, RGB(0, 0, 255))
      << "recoloured from the skin as loaded, not from the previous recolouring";
  // A recolouring of the current skin sends no CMD_SKIN_NEW.
  EXPECT_EQ(edit->Commands(), (std::vector<int>{CMD_STOP_FADING, CMD_SKIN_REFRESH}));
  EXPECT_FALSE(edit->Received.back().skinChanging) << "the reload is over when it repaints";
  m.SetHueOffset(0);
  EXPECT_EQ(Section(m, "BUTTON").Color, kRed);
  delete form;
}

TEST_F(SkinManagerTest, GetSkinNamesKinds) {
  TTempDir skins;
  // A folder counts as a skin only when it holds Options.dat, so "empty" and the hidden ".hidden"
  // are left out.
  WriteText(skins.Path() + "/Alpha/Options.dat", "[FORM]\n");
  WriteText(skins.Path() + "/empty/readme.txt", "no options here");
  WriteText(skins.Path() + "/.hidden/Options.dat", "[FORM]\n");
  WriteBytes(skins.Path() + "/beta.vkz", InternalContainer());
  WriteBytes(skins.Path() + "/Gamma.VKZ", InternalContainer());
  // The listed name runs up to the first '.', so this file is listed as "Delta".
  WriteBytes(skins.Path() + "/Delta.v2.vkz", InternalContainer());
  WriteText(skins.Path() + "/Epsilon.vkz.txt", "not a skin");

  TskSkinManager m(nullptr);
  m.SetSkinDirectory(skins.Path());
  TStringList list;
  struct TCase {
    TskSkinKinds kinds;
    std::vector<std::string> names;
    std::string first;
  };
  const TCase withoutStored[] = {
      {skFolders, {"Alpha"}, "Alpha"},
      {skPacked, {"beta", "Delta"}, "beta"},  // "Gamma.VKZ" is not listed; names end at "."
      {skBoth, {"Alpha", "beta", "Delta"}, "Alpha"},
  };
  // This copies the list's entries so they can be compared as a vector; each GetSkinNames call
  // refills the list.
  auto names = [&list] {
    std::vector<std::string> out;
    for (int i = 0; i < list.Count(); ++i)
      out.push_back(list.Get(i));
    return out;
  };
  for (const TCase& c : withoutStored) {
    SCOPED_TRACE(c.kinds);
    // GetSkinNames returns the first name it finds of the requested kinds, and folders come before
    // packed files.
    EXPECT_EQ(m.GetSkinNames(list, c.kinds), c.first);
    EXPECT_EQ(names(), c.names);
  }
  AddStored(m, "Zeta", InternalContainer());
  EXPECT_EQ(m.GetSkinNames(list, skPacked), "Zeta") << "stored skins come first";
  // The list itself comes out in case-insensitive alphabetical order.
  EXPECT_EQ(names(), (std::vector<std::string>{"beta", "Delta", "Zeta"}));

  // A packed file with the extension in capitals still loads by its name.
  m.SetSkinName("Gamma");
  EXPECT_TRUE(m.IsPacked());
  EXPECT_EQ(m.SkinName(), "Gamma");
  EXPECT_GE(m.FindSection("BUTTON"), 0);
}

TEST_F(SkinManagerTest, BroadcastsPassUnskinnedContainersAndCarryTheirManager) {
  auto* form = new TForm(fApp);
  // Broadcasts must pass through this unskinned box to reach the recorder inside it.
  auto* box = new TGroupBox(form);  // a plain framework container, not skinned
  box->SetParent(form);
  TskSkinManager first(nullptr);
  // This recorder is bound to the first manager, and SkinNewForMe counts only the CMD_SKIN_NEW
  // messages that carry that manager.
  auto* edit = new TCommandRecorder(form, true, &first);
  edit->SetParent(box);
  // Creating the handles first gives the broadcasts windows to reach.
  form->Handle();
  AddStored(first, kInternalName, InternalContainer());
  first.SetSkinName(kInternalName);
  EXPECT_EQ(edit->Commands(), (std::vector<int>{CMD_SKIN_NEW, CMD_STOP_FADING, CMD_SKIN_REFRESH}));
  EXPECT_EQ(edit->SkinNewForMe, 1);

  TskSkinManager second(nullptr);
  EXPECT_FALSE(second.IsDefault());
  AddStored(second, kInternalName, InternalContainer());
  second.SetSkinName(kInternalName);
  EXPECT_EQ(edit->Commands().size(), 6u) << "the second manager's broadcast arrives too";
  // Index 3 is the second manager's CMD_SKIN_NEW.
  EXPECT_EQ(edit->Received[3].lParam, reinterpret_cast<LPARAM>(&second));
  EXPECT_EQ(edit->SkinNewForMe, 1) << "and a receiver bound to the first one can ignore it";
  EXPECT_FALSE(second.HookInstalled()) << "only the default manager hooks the thread";
  delete form;
}

TEST_F(SkinManagerTest, SkinDirectoryResolution) {
  // Relative directories resolve against this program folder: ".." goes to its parent, and both
  // slash kinds work as separators. Drive, UNC and absolute POSIX paths are kept as they are.
  TskSkinManager::SetProgramFolder("/opt/app/bin/");
  TskSkinManager m(nullptr);
  struct TCase {
    const char* directory;
    const char* resolved;
    const char* normalized;  // what the packed-file check puts in front of the name
  };
  // The normalized form always ends in a single backslash, so a trailing '/' is replaced. A lone
  // letter becomes a drive root such as "d:\", and an empty directory stays empty.
  const TCase cases[] = {
      {"..\\Skins", "/opt/app/Skins", "..\\Skins\\"},
      {"../Skins", "/opt/app/Skins", "../Skins\\"},
      {".\\Skins", "/opt/app/bin/Skins", ".\\Skins\\"},
      {"Skins", "/opt/app/bin/Skins", "Skins\\"},
      {"c:\\Skins", "c:\\Skins", "c:\\Skins\\"},
      {"\\\\server\\Skins", "\\\\server\\Skins", "\\\\server\\Skins\\"},
      {"/srv/skins", "/srv/skins", "/srv/skins\\"},
      {"Skins/", "/opt/app/bin/Skins/", "Skins\\"},
      {"Skins\\", "/opt/app/bin/Skins\\", "Skins\\"},
      {"d", "/opt/app/bin/d", "d:\\"},
      {"", "/opt/app/bin/", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.directory);
    m.SetSkinDirectory(c.directory);
    EXPECT_EQ(m.ResolveSkinDirectory(), c.resolved);
    EXPECT_EQ(m.NormalizedSkinDirectory(), c.normalized);
    EXPECT_EQ(m.SkinData().SkinFolder, c.resolved);
  }
}

TEST_F(SkinManagerTest, ABareFolderNameIsBesideTheProgramButThePackedCheckIsRelative) {
  TTempDir cwd;
  const auto previous = std::filesystem::current_path();
  std::filesystem::current_path(cwd.Path());
  // The packed-file check uses the normalized relative path, which is looked up from the current
  // directory. The folder lookup uses the resolved path beside the program, so the two skins sit
  // in different places.
  WriteBytes(cwd.Path() + "/Skins/Packed.vkz", InternalContainer());
  WriteText(fProgram.Path() + "/Skins/Folder/Options.dat", "[FOLDERSKIN]\nCOLOR=1\n");
  TskSkinManager m(nullptr);
  m.SetSkinDirectory("Skins");
  m.SetSkinName("Packed");
  EXPECT_TRUE(m.IsPacked());
  EXPECT_GE(m.FindSection("BUTTON"), 0);
  m.SetSkinName("Folder");
  EXPECT_FALSE(m.IsPacked());
  // FOLDERSKIN is the folder skin's only section, so its index is 0.
  EXPECT_EQ(m.FindSection("FOLDERSKIN"), 0);
  std::filesystem::current_path(previous);
}

TEST_F(SkinManagerTest, ThirdPartyListsStoredInTheOlderOrderMoveIntoPlace) {
  TskSkinManager m(nullptr);
  // The older order does not follow one fixed shift; for example, the edit list was kept at
  // tpPanels and the grid list at tpListViews.
  std::string* l = m.ThirdParty().Lists;
  // The older order: each list held at the index of another kind.
  l[tpEdits] = "TButton";
  l[tpButtons] = "TBitBtn";
  l[tpBitBtns] = "TCheckBox";
  l[tpCheckBoxes] = "TComboBox";
  l[tpComboBoxes] = "TTreeView";
  l[tpTreeViews] = "TPanel";
  l[tpPanels] = "TEdit";
  l[tpListViews] = "TGroupBox";
  l[tpGroupBoxes] = "TStringGrid";
  l[tpGrids] = "TListView";
  l[tpWWEdits] = "TwwDBComboBox";
  l[tpGridEh] = "";
  l[tpVirtualTrees] = "TDBGridEh";
  // With false, the lists are put back at their own kinds and the non-empty ones are kept. The
  // virtual-tree slot, whose content belongs to tpGridEh, gets its default.
  m.UpdateThirdLists(false);
  EXPECT_EQ(l[tpEdits], "TEdit");
  EXPECT_EQ(l[tpButtons], "TButton");
  EXPECT_EQ(l[tpBitBtns], "TBitBtn");
  EXPECT_EQ(l[tpCheckBoxes], "TCheckBox");
  EXPECT_EQ(l[tpComboBoxes], "TComboBox");
  EXPECT_EQ(l[tpTreeViews], "TTreeView");
  EXPECT_EQ(l[tpPanels], "TPanel");
  EXPECT_EQ(l[tpListViews], "TListView");
  EXPECT_EQ(l[tpGroupBoxes], "TGroupBox");
  EXPECT_EQ(l[tpGrids], "TStringGrid");
  EXPECT_EQ(l[tpWWEdits], "TwwDBComboBox");
  EXPECT_EQ(l[tpGridEh], "TDBGridEh");
  EXPECT_EQ(l[tpVirtualTrees], DefaultThirdList(tpVirtualTrees));
  EXPECT_EQ(m.ThirdLists(tpEdits), std::vector<std::string>{"TEdit"});

  // Lines separated by CRLF become separate class names.
  l[tpEdits] = "TEdit\r\nTMyEdit";
  l[tpButtons] = "";
  m.UpdateThirdLists(false);
  EXPECT_EQ(m.ThirdLists(tpEdits), (std::vector<std::string>{"TEdit", "TMyEdit"}));
  EXPECT_EQ(m.ThirdLists(tpButtons), std::vector<std::string>{"TButton"}) << "empty: default";
  // With true, every list is reset to its defaults.
  m.UpdateThirdLists(true);
  EXPECT_EQ(m.ThirdLists(tpEdits).size(), 18u);
}

TEST_F(SkinManagerTest, HotControlHearsEnterAndLeave) {
  auto* form = new TForm(fApp);
  auto* a = new TCommandRecorder(form, true);
  auto* b = new TCommandRecorder(form, true);
  a->SetParent(form);
  b->SetParent(form);
  form->Handle();
  TskSkinManager m(nullptr);
  m.SetHotControl(a->Handle());
  // Setting the same hot control again sends nothing, so each recorder hears exactly one enter and
  // one leave.
  m.SetHotControl(a->Handle());
  m.SetHotControl(b->Handle());
  // A null hot control sends only the leave to the previous control.
  m.SetHotControl(nullptr);
  EXPECT_EQ(a->Commands(), (std::vector<int>{CMD_MOUSE_ENTER, CMD_MOUSE_LEAVE}));
  EXPECT_EQ(b->Commands(), (std::vector<int>{CMD_MOUSE_ENTER, CMD_MOUSE_LEAVE}));
  EXPECT_EQ(a->Received[0].lParam, reinterpret_cast<LPARAM>(&m));
  EXPECT_EQ(m.HotControl(), nullptr);
  delete form;
}

TEST_F(SkinManagerTest, ActiveOffRemovesTheSkinAndOnLoadsItAgain) {
  auto* form = new TForm(fApp);
  auto* edit = new TCommandRecorder(form, true);
  edit->SetParent(form);
  TskSkinManager m(nullptr);
  AddStored(m, kInternalName, InternalContainer());
  m.SetSkinName(kInternalName);
  ASSERT_TRUE(m.HookInstalled());
  ASSERT_GE(m.CachedIndexes().GlobalInfo, 0);
  edit->Received.clear();

  // Switching off broadcasts the removal, drops the thread hook, empties the tables and resets
  // every cached index to -1.
  m.SetActive(false);
  EXPECT_EQ(edit->Commands(), std::vector<int>{CMD_SKIN_REMOVE});
  EXPECT_FALSE(m.HookInstalled());
  EXPECT_TRUE(m.Tables().GeneralData().empty());
  EXPECT_TRUE(m.Tables().Masks().empty());
  EXPECT_EQ(m.CachedIndexes().GlobalInfo, -1);
  EXPECT_EQ(m.CachedIndexes().ComboBtn, -1);
  edit->Received.clear();

  int before = 0, after = 0;
  m.OnBeforeChange = [&](TObject* sender) {
    EXPECT_EQ(sender, &m);
    ++before;
  };
  m.OnAfterChange = [&](TObject*) {
    EXPECT_FALSE(SkinChanging);
    ++after;
  };
  // Switching on reloads the current name and runs OnBeforeChange and OnAfterChange once each.
  // SkinChanging is set during the broadcasts and cleared again by the time OnAfterChange runs.
  m.SetActive(true);
  EXPECT_EQ(edit->Commands(), (std::vector<int>{CMD_SKIN_NEW, CMD_STOP_FADING, CMD_SKIN_REFRESH}));
  for (const auto& r : edit->Received)
    EXPECT_TRUE(r.skinChanging) << "a skin change is under way until its announcement is done";
  EXPECT_TRUE(m.HookInstalled());
  EXPECT_GE(m.FindSection("BUTTON"), 0);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 1);
  delete form;
}

TEST_F(SkinManagerTest, CachedIndexesFollowTheSkin) {
  TTempDir skins;
  // The sections get indexes in file order: BASE 0, TABTOP 1, TABBOTTOM 2 and COMBOBTN 3.
  WriteText(skins.Path() + "/Tabs/Options.dat",
            "[BASE]\nBORDERSMASK=@0000@0000@0009@0009@3@0\n"
            "[TABTOP]\nPARENTCLASS=BASE\n"
            "[TABBOTTOM]\nCOLOR=1\n"
            "[COMBOBTN]\nBORDERSMASK=@0000@0000@0009@0009@3@0\n");
  TskSkinManager m(nullptr);
  m.SetSkinDirectory(skins.Path());
  m.SetSkinName("Tabs");
  const TskCachedIndexes& c = m.CachedIndexes();
  const int baseMask = m.FindMaskExact("BASE", "BORDERSMASK");
  ASSERT_GE(baseMask, 0);
  EXPECT_EQ(c.TabTop, 1);
  // TABTOP has no mask of its own, so it takes BASE's through PARENTCLASS.
  EXPECT_EQ(c.TabTopBorder, baseMask);
  EXPECT_EQ(c.TabBottomBorder, baseMask) << "every tab border falls back through TABTOP";
  // There is no TABLEFT section, so TabLeft is -1.
  EXPECT_EQ(c.TabLeft, -1);
  EXPECT_EQ(c.GlobalInfo, -1);
  EXPECT_EQ(c.CheckBoxChecked, -1) << "no GLOBALINFO, no check glyphs";
  EXPECT_EQ(c.ComboBtn, 3);
  EXPECT_EQ(c.ComboBtnBorder, m.FindMaskExact("COMBOBTN", "BORDERSMASK"));
  EXPECT_EQ(c.ComboBtnPattern, -1);
}

TEST_F(SkinManagerTest, CommonSectionsLoseTheirBlanksAndJoinTheSkin) {
  TskSkinManager m(nullptr);
  AddStored(m, kInternalName, InternalContainer());
  m.SetSkinName(kInternalName);
  ASSERT_EQ(m.FindSection("MYPANEL"), -1);
  // The blanks are removed from section and key lines, while comment lines are kept as they are.
  // The skin is then loaded again with the new sections, so MYPANEL appears with the colour 255.
  m.SetCommonSections(
      {"; a comment stays as it is", "[MY PANEL]", "PARENT CLASS = PANEL", "COLOR = 255"});
  EXPECT_EQ(m.CommonSections().Get(0), "; a comment stays as it is");
  EXPECT_EQ(m.CommonSections().Get(1), "[MYPANEL]");
  EXPECT_EQ(m.CommonSections().Get(2), "PARENTCLASS=PANEL");
  const int section = m.FindSection("MYPANEL");
  ASSERT_GE(section, 0) << "the skin is loaded again with the common sections";
  EXPECT_EQ(m.Tables().GeneralData()[static_cast<std::size_t>(section)].Color, 255);
}

}  // namespace
}  // namespace skin_test
