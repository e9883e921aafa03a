/*
 * Implements the skin manager component. It publishes the manager's properties for the form
 * reader, picks a skin from a packed file, a skin folder or a stored skin, loads it into fTables,
 * and recolours it by hue and saturation. It then broadcasts skin commands to the top forms whose
 * provider belongs to this manager. Setting Active or SkinName runs RunSkinNameSequence:
 * OnBeforeChange, Reload (LoadPackedFile or LoadFolderOrStored, each ending in Recolour), then
 * AnnounceNewSkin or RemoveSkin, then OnAfterChange. TFlagGuard raises SkinChanging, Announcing or
 * SkinRemoving for each phase, and the first manager made becomes DefaultManager, hooks the main
 * window and later owns the CBT hook.
 */
#include "skin/store/TskSkinManager.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "framework/SysUtils.h"
#include "platform/os/Path.h"
#include "skin/store/HueSaturation.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/SkinText.h"

// Fallback used by the constructor and by Loaded whenever fSkinDirectory is still empty.
const char* const kDefaultSkinDirectory = "c:\\Skins";

// Set by the first manager constructed while it is null, or by SetIsDefault(true); reset to null
// only by the destructor of the manager it points to.
TskSkinManager* DefaultManager = nullptr;
bool SkinChanging = false;
bool Announcing = false;
bool SkinRemoving = false;

namespace {

constexpr UINT kThemeChanged = 794;
constexpr UINT kMenuItemBorderRequest = 48307;
constexpr UINT kPopupBorderRequest = 48308;

// Shared by every manager; it starts with all four events and only TvkBtnEffects::SetEvents of the
// default manager writes it.
TvkBtnEvents gButtonEvents = beMouseEnter | beMouseLeave | beMouseDown | beMouseUp;
TskMenuPainterFactory gMenuPainterFactory;
TskCbtHandler gCbtHandler;
TskHookWrapperRelease gHookWrapperRelease;
// Copy of the default manager's hook handle, so the free hook procedure can pass events on;
// RemoveHook clears it only while it still equals that manager's hook.
HHOOK gCbtHook = nullptr;
// Empty means ProgramFolder falls back to the executable's folder.
std::string gProgramFolder;

// Runs the installed handler, if any, for every code, then always passes the event to the next
// hook and returns that hook's result.
LRESULT SkinCbtProc(int code, WPARAM wParam, LPARAM lParam) {
  if (gCbtHandler)
    gCbtHandler(code, wParam, lParam);
  return CallNextHookEx(gCbtHook, code, wParam, lParam);
}

// Sets a process-wide flag for the lifetime of the guard and then puts back the value it had, so
// that a nested load does not clear the flag of the load around it; also when a load raises.
class TFlagGuard {
 public:
  explicit TFlagGuard(bool& flag) : fFlag(flag), fPrevious(flag) { fFlag = true; }
  ~TFlagGuard() { fFlag = fPrevious; }
  TFlagGuard(const TFlagGuard&) = delete;
  TFlagGuard& operator=(const TFlagGuard&) = delete;

 private:
  bool& fFlag;
  bool fPrevious;
};

// Property names in TvkThirdIndex order, so the property at position i writes
// ThirdPartyList::Lists[i].
const char* const kThirdNames[kThirdListCount] = {
    "ThirdEdits",   "ThirdButtons",    "ThirdBitBtns",     "ThirdCheckBoxes", "ThirdComboBoxes",
    "ThirdGrids",   "ThirdGroupBoxes", "ThirdListViews",   "ThirdPanels",     "ThirdTreeViews",
    "ThirdWWEdits", "ThirdGridEh",     "ThirdVirtualTrees"};

// Built once on first call; one inner list per TvkThirdIndex in the same order, 13 in all,
// matching kThirdListCount.
const std::vector<std::vector<const char*>>& DefaultThirdNames() {
  static const std::vector<std::vector<const char*>> names = {
      {"TEdit", "TMemo", "TMaskEdit", "TLabeledEdit", "THotKey", "TListBox", "TCheckListBox",
       "TDBListBox", "TRichEdit", "TDBMemo", "TSynEdit", "TSynMemo", "TDBSynEdit",
       "TDBLookupListBox", "TDBRichEdit", "TDBCtrlGrid", "TDateTimePicker", "TDBEdit"},
      {"TButton"},
      {"TBitBtn"},
      {"TCheckBox", "TRadioButton", "TDBCheckBox", "TDBCheckBoxEh", "TGroupButton"},
      {"TComboBox", "TColorBox", "TDBComboBox"},
      {"TStringGrid", "TDrawGrid", "TRichView", "TDBRichViewEdit", "TRichViewEdit", "TDBRichView",
       "TwwDBGrid", "TAdvStringGrid", "TDBAdvGrid", "TValueListEditor", "TDBGrid"},
      {"TGroupBox", "TDBRadioGroup", "TRadioGroup"},
      {"TListView"},
      {"TPanel", "TDBCtrlPanel"},
      {"TTreeView", "TRzTreeView", "TDBTreeView"},
      {"TDBLookupComboBox", "TwwDBComboBox", "TwwDBCustomCombo", "TwwDBCustomLookupCombo"},
      {"TDBGridEh"},
      {"TVirtualStringTree", "TVirtualStringTreeDB", "TEasyListview", "TVirtualExplorerListview",
       "TVirtualExplorerTreeview", "TVirtualExplorerTree", "TVirtualDrawTree"},
  };
  return names;
}

// rfind starting at position 0 can only match at the start, e.g. "..\\Skins" starts with "..".
bool StartsWith(const std::string& text, const char* prefix) {
  return text.rfind(prefix, 0) == 0;
}

TColor Resolved(TColor color) {
  return ResolveClassicColor(color);
}

// Pixels are in B, G, R byte order. True for the key colour (R 255, G 0, B 255) and for any pixel
// whose three channels are equal, e.g. (128, 128, 128); recolouring leaves these pixels as they
// are.
bool IsKeyOrGrey(const std::uint8_t* bgr) {
  return (bgr[2] == 255 && bgr[1] == 0 && bgr[0] == 255) || (bgr[0] == bgr[1] && bgr[1] == bgr[2]);
}

// Applies `change` to every pixel of the master bitmap and the masks' own bitmaps (made 24 bits
// per pixel), every section colour and the skin's shadow and border colours.
template <typename Change>
void RecolourTables(TskSkinTables& tables, Change change) {
  // Empty bitmaps are skipped. The others are converted to 24 bits so each pixel is 3 bytes and p
  // += 3 walks a row; each pixel is rebuilt as RGB(p[2], p[1], p[0]), changed, and written back in
  // B, G, R order.
  auto bitmap = [&](TBitmap& b) {
    if (b.Empty())
      return;
    b.SetPixelFormat(pf24bit);
    for (int y = 0; y < b.Height(); ++y) {
      std::uint8_t* p = b.ScanLine(y);
      for (int x = 0; x < b.Width(); ++x, p += 3) {
        if (IsKeyOrGrey(p))
          continue;
        const TColor c = change(RGB(p[2], p[1], p[0]));
        p[0] = GetBValue(c);
        p[1] = GetGValue(c);
        p[2] = GetRValue(c);
      }
    }
  };
  bitmap(tables.MasterBitmap());
  for (TskMaskData& m : tables.Masks()) {
    // Masks without a bitmap of their own are skipped.
    if (m.Bmp)
      bitmap(*m.Bmp);
  }
  // The colour is resolved before it is changed and the result is stored back into the table in
  // place.
  auto colour = [&](TColor& c) { c = change(Resolved(c)); };
  for (TskGeneralData& g : tables.GeneralData()) {
    colour(g.Color);
    colour(g.HotColor);
    for (TColor& c : g.FontColor) {
      // A font colour of -1 is left unchanged.
      if (c != -1)
        colour(c);
    }
    for (TColor& c : g.HotFontColor) {
      if (c != -1)
        colour(c);
    }
    // Both the normal and the hot gradient arrays have both colours of every entry changed.
    for (TskGradArray* steps : {&g.GradientArray, &g.HotGradientArray}) {
      for (TskGradEntry& e : *steps) {
        colour(e.Color1);
        colour(e.Color2);
      }
    }
  }
  colour(tables.SkinData().Shadow1Color);
  colour(tables.SkinData().BorderColor);
}

// Copies DataSize bytes of the convertor's options stream as text; callers check Options() for
// null before calling.
std::string OptionsText(const TvkSkinConvertor& convertor) {
  const TMemoryStream* options = convertor.Options();
  return std::string(reinterpret_cast<const char*>(options->Memory()),
                     static_cast<std::size_t>(options->DataSize()));
}

// Splits the text into its lines through TStringList, e.g. "TEdit\r\nTMemo" gives two entries.
std::vector<std::string> Lines(const std::string& text) {
  TStringList list;
  list.SetText(text);
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i)
    out.push_back(list.Get(i));
  return out;
}

}  // namespace

TvkBtnEvents AnimatedButtonEvents() {
  return gButtonEvents;
}

// Each setter swaps in the new value and returns the previous one, so a caller can put it back
// later.
TskMenuPainterFactory SetSkinMenuPainterFactory(TskMenuPainterFactory factory) {
  std::swap(gMenuPainterFactory, factory);
  return factory;
}

TskCbtHandler SetSkinCbtHandler(TskCbtHandler handler) {
  std::swap(gCbtHandler, handler);
  return handler;
}

TskHookWrapperRelease SetSkinHookWrapperRelease(TskHookWrapperRelease release) {
  std::swap(gHookWrapperRelease, release);
  return release;
}

// Names are joined with CR LF and there is no trailing separator, e.g. tpComboBoxes gives
// "TComboBox\r\nTColorBox\r\nTDBComboBox"; an index outside 0..12 throws from at().
std::string DefaultThirdList(int index) {
  std::string text;
  for (const char* name : DefaultThirdNames().at(static_cast<std::size_t>(index))) {
    if (!text.empty())
      text += "\r\n";
    text += name;
  }
  return text;
}

void ChangeSkinHue(TskSkinTables& tables, int offset) {
  // Offset 0 returns before RecolourTables, so the bitmaps also keep their pixel format.
  if (offset == 0)
    return;
  RecolourTables(tables, [offset](TColor c) { return RotateHue(offset, c); });
}

void ChangeSkinSaturation(TskSkinTables& tables, int value) {
  if (value == 0)
    return;
  // The value is negated and reduced modulo 101 so its size stays at most 100: value 30 gives -30,
  // value -150 gives 150 % 101 = 49, and value 101 gives 0, which the next line treats as no
  // change.
  const int amount = (-value) % 101;  // the remainder takes the sign of the dividend
  if (amount == 0)
    return;
  RecolourTables(tables, [amount](TColor c) { return ShiftSaturation(c, amount); });
}

// --- published sub-objects -------------------------------------------------------------------

void TvkBtnEffects::SetEvents(TvkBtnEvents events) {
  // A manager that is not the default ignores the call, so only the default one decides which
  // button events animate.
  if (fManager && fManager->IsDefault())
    gButtonEvents = events;
}

const TClassInfo& TvkBtnEffects::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TvkBtnEffects", &TPersistent::StaticClassInfo());
    publish::Property<TvkBtnEffects>(
        i, "Events", [](TvkBtnEffects& o, const TFormValue& v, TFormReader&) {
          // The set is read by these four names into their bit values, e.g. [beMouseEnter,
          // beMouseUp] gives 1 | 8 = 9.
          o.SetEvents(formvalue::Set(v, {{"beMouseEnter", beMouseEnter},
                                         {"beMouseLeave", beMouseLeave},
                                         {"beMouseDown", beMouseDown},
                                         {"beMouseUp", beMouseUp}}));
        });
    return i;
  }();
  return info;
}

const TClassInfo& TvkFormAnimation::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TvkFormAnimation;
    TClassInfo i("TvkFormAnimation", &TPersistent::StaticClassInfo());
    publish::Property<C>(i, "Active", [](C& o, const TFormValue& v, TFormReader&) {
      o.Active = formvalue::Boolean(v);
    });
    publish::Property<C>(i, "Time", [](C& o, const TFormValue& v, TFormReader&) {
      // The value passes through 16 bits before it is stored, e.g. 70000 becomes 4464.
      o.Time = static_cast<std::uint16_t>(formvalue::Integer(v));
    });
    return i;
  }();
  return info;
}

const TClassInfo& TvkAnimEffects::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TvkAnimEffects", &TPersistent::StaticClassInfo());
    // Registers a member as a sub-object through a pointer to member, so the reader fills that
    // field of the object it is given.
    auto sub = [&i](const char* name, auto member) {
      i.AddSubObject(name, [member](TPersistent& o) -> TPersistent* {
        return &(static_cast<TvkAnimEffects&>(o).*member);
      });
    };
    sub("Buttons", &TvkAnimEffects::Buttons);
    sub("DialogShow", &TvkAnimEffects::DialogShow);
    sub("FormShow", &TvkAnimEffects::FormShow);
    sub("PageChange", &TvkAnimEffects::PageChange);
    sub("SkinChanging", &TvkAnimEffects::SkinChanging);
    return i;
  }();
  return info;
}

const TClassInfo& TvkMenuSupport::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TvkMenuSupport;
    TClassInfo i("TvkMenuSupport", &TPersistent::StaticClassInfo());
    publish::Property<C>(i, "IcoLineSkin", [](C& o, const TFormValue& v, TFormReader&) {
      o.IcoLineSkin = formvalue::String(v);
    });
    publish::Property<C>(i, "UseExtraLine", [](C& o, const TFormValue& v, TFormReader&) {
      o.UseExtraLine = formvalue::Boolean(v);
    });
    publish::Property<C>(i, "ExtraLineWidth", [](C& o, const TFormValue& v, TFormReader&) {
      o.ExtraLineWidth = static_cast<int>(formvalue::Integer(v));
    });
    i.AddSubObject("ExtraLineFont", [](TPersistent& o) -> TPersistent* {
      return &static_cast<C&>(o).ExtraLineFont;
    });
    return i;
  }();
  return info;
}

const TClassInfo& ThirdPartyList::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("ThirdPartyList", &TPersistent::StaticClassInfo());
    // One property per list name; the captured index routes its string into Lists[index].
    for (int index = 0; index < kThirdListCount; ++index) {
      publish::Property<ThirdPartyList>(
          i, kThirdNames[index], [index](ThirdPartyList& o, const TFormValue& v, TFormReader&) {
            o.Lists[index] = formvalue::String(v);
          });
    }
    return i;
  }();
  return info;
}

// --- the manager -----------------------------------------------------------------------------

const TClassInfo& TskSkinManager::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TskSkinManager;
    // The creation function lets the form reader make a manager from this class info;
    // RegisterClass at the end makes the class known.
    TClassInfo i("TskSkinManager", &TComponent::StaticClassInfo(),
                 [](TComponent* owner) -> TComponent* { return new TskSkinManager(owner); });
    publish::Bool(i, "Active", &C::SetActive);
    publish::SubObject(i, "AnimEffects", &C::AnimEffects);
    publish::Property<C>(i, "CommonSections.Strings", [](C& o, const TFormValue& v, TFormReader&) {
      o.SetCommonSections(formvalue::Strings(v));
    });
    publish::Int(i, "HueOffset", &C::SetHueOffset);
    publish::Property<C>(i, "InternalSkins", [](C& o, const TFormValue& v, TFormReader& r) {
      // Only a collection is accepted. The existing stored skins are cleared, then one item is
      // added per collection entry and its properties are read into it, all between BeginUpdate
      // and EndUpdate.
      if (v.Kind != TFormValueKind::kCollection)
        throw EReadError("Invalid property value");
      o.fInternalSkins.BeginUpdate();
      o.fInternalSkins.Clear();
      for (const TFormCollectionItem& item : v.CollectionItems)
        r.ReadProperties(*o.fInternalSkins.Add(), item.Properties);
      o.fInternalSkins.EndUpdate();
    });
    publish::Bool(i, "IsDefault", &C::SetIsDefault);
    publish::SubObject(i, "MenuSupport", &C::MenuSupport);
    publish::Int(i, "Saturation", &C::SetSaturation);
    publish::Str(i, "SkinDirectory", &C::SetSkinDirectory);
    publish::Str(i, "SkinName", &C::SetSkinName);
    // Read-only values that the form data carries; writing them is ignored.
    publish::Property<C>(i, "SkinInfo", [](C&, const TFormValue&, TFormReader&) {});
    publish::Property<C>(i, "Version", [](C&, const TFormValue&, TFormReader&) {});
    publish::Bool(i, "SkinnedPopups", &C::SetSkinnedPopups);
    publish::Property<C>(i, "SkinningRules", [](C& o, const TFormValue& v, TFormReader&) {
      o.SetSkinningRules(formvalue::Set(v, {{"srStdForms", srStdForms},
                                            {"srStdDialogs", srStdDialogs},
                                            {"srThirdParty", srThirdParty}}));
    });
    publish::SubObject(i, "ThirdParty", &C::ThirdParty);
    publish::Event(i, "OnBeforeChange", &C::OnBeforeChange);
    publish::Event(i, "OnAfterChange", &C::OnAfterChange);
    publish::Event(i, "OnGetMenuExtraLineData", &C::OnGetMenuExtraLineData);
    RegisterClass(i);
    return i;
  }();
  return info;
}

void RegisterSkinManagerClass() {
  // The first call runs the static initialiser, which registers the class; later calls only return
  // the same info.
  TskSkinManager::StaticClassInfo();
}

// The menu painter is made only if a factory is installed at this point. The first manager becomes
// the default and hooks the main window under the key this, which the destructor uses to unhook.
// Then the empty third-party lists are filled with defaults and the default directory is set.
TskSkinManager::TskSkinManager(TComponent* owner)
    : TComponent(owner), fThirdLists(kThirdListCount) {
  if (gMenuPainterFactory)
    fMenuPainter = gMenuPainterFactory(this);
  if (!DefaultManager) {
    DefaultManager = this;
    if (Application) {
      Application->HookMainWindow(
          [this](TMessage& m) {
            // With skinned popups off nothing is handled. Otherwise kThemeChanged is answered
            // true, the two border requests get the painter's answer (false without a painter),
            // and every other message is false.
            if (!fSkinnedPopups)
              return false;
            if (m.Msg == kThemeChanged)
              return true;
            if (m.Msg == kMenuItemBorderRequest || m.Msg == kPopupBorderRequest)
              return fMenuPainter && fMenuPainter->HandleBorderRequest(m.Msg, m.LParam);
            return false;
          },
          this);
      fHooksMainWindow = true;
    }
  }
  UpdateThirdLists(false);
  if (fSkinDirectory.empty())
    fSkinDirectory = kDefaultSkinDirectory;
}

// Removes an active skin, releases the hook and the main-window hook, and gives up the default
// role; no other manager is promoted to default here.
TskSkinManager::~TskSkinManager() {
  if (fActive) {
    fActive = false;
    RemoveSkin();
  }
  RemoveHook();
  if (fHooksMainWindow && Application)
    Application->UnhookMainWindow(this);
  if (DefaultManager == this)
    DefaultManager = nullptr;
}

// Runs after the form data is read. It fills in defaults the data left empty, reapplies the
// third-party lists (converting an older order), and announces the skin chosen while reading,
// because SetActive skips RemoveSkin and redraw while reading.
void TskSkinManager::Loaded() {
  TComponent::Loaded();
  if (fSkinDirectory.empty())
    fSkinDirectory = kDefaultSkinDirectory;
  if (fMenuSupport.IcoLineSkin.empty())
    fMenuSupport.IcoLineSkin = "ICOLINE";
  UpdateThirdLists(false);
  if (fActive && !fSkinName.empty())
    AnnounceNewSkin();
}

// --- folder names ---

std::string TskSkinManager::ProgramFolder() {
  // An empty override means the running executable's folder.
  return gProgramFolder.empty() ? os::ExecutableFolder() : gProgramFolder;
}

void TskSkinManager::SetProgramFolder(const std::string& folder) {
  gProgramFolder = folder;
}

// With program "C:\\App\\": "..\\Skins" drops the trailing separator and the last folder name,
// giving "C:\\" + "Skins"; ".\\Skins" and "Skins" give "C:\\App\\Skins". A path with ':' or
// "\\\\", such as "D:\\Skins", is returned as it is.
std::string TskSkinManager::ResolveSkinDirectory() const {
  const std::string& dir = fSkinDirectory;
  const std::string program = ProgramFolder();
  if (StartsWith(dir, "..")) {
    std::string parent = program;
    if (!parent.empty())
      parent.pop_back();
    while (!parent.empty() && !os::IsPathSeparator(parent.back()))
      parent.pop_back();
    return parent + (dir.size() > 3 ? dir.substr(3) : "");
  }
  if (StartsWith(dir, ".\\") || StartsWith(dir, "./"))
    return program + dir.substr(2);
  // A path that starts with "/" is absolute on this system (port rule).
  if (StartsWith(dir, "/"))
    return dir;
  if (dir.find(':') == std::string::npos && dir.find("\\\\") == std::string::npos)
    return program + dir;
  return dir;
}

// Works on the unresolved directory: "C:\\Skins" gives "C:\\Skins\\", a trailing '/' is replaced
// by '\\', a single letter "D" gives "D:\\", and an empty string stays empty.
std::string TskSkinManager::NormalizedSkinDirectory() const {
  std::string dir = fSkinDirectory;
  if (dir.empty() || dir.back() == '\\')
    return dir;
  if (dir.back() == '/') {
    dir.back() = '\\';
    return dir;
  }
  return dir + (dir.size() == 1 ? ":\\" : "\\");
}

std::string TskSkinManager::PackedPath() const {
  // E.g. directory "C:\\Skins" and name "Blue" give "C:\\Skins\\Blue.vkz".
  return NormalizedSkinDirectory() + fSkinName + ".vkz";
}

// --- loading ---

void TskSkinManager::SetSkinName(const std::string& name) {
  // The name is kept even while inactive, so a later SetActive(true) loads it.
  fSkinName = name;
  if (!fActive)
    return;
  RunSkinNameSequence();
}

// Loaded is cleared first, so SkinInfo reports "N/A" and SetHueOffset and SetSaturation do not
// reload until AnnounceNewSkin sets it again. The loaders clear fActive when a skin is absent,
// which sends this sequence to RemoveSkin. The change events run outside the guard.
void TskSkinManager::RunSkinNameSequence() {
  if (OnBeforeChange)
    OnBeforeChange(this);
  {
    TFlagGuard changing(SkinChanging);
    fTables.SkinData().Loaded = false;
    fIsPacked = FindSkinFile(PackedPath()).has_value();
    Reload();
    if (!fActive)
      RemoveSkin();
    else
      AnnounceNewSkin();
  }
  if (OnAfterChange)
    OnAfterChange(this);
}

void TskSkinManager::Reload() {
  // The route is chosen by whether the packed file was found.
  if (fIsPacked)
    LoadPackedFile();
  else
    LoadFolderOrStored();
}

// The packed file is looked up again here, and LoadSkinFile is given the pointer to fill; the
// tables then get the resolved directory with a trailing "\\" as the skin folder.
void TskSkinManager::LoadPackedFile() {
  if (!fActive)
    return;
  TFlagGuard changing(SkinChanging);
  const std::optional<std::string> file = FindSkinFile(PackedPath());
  std::unique_ptr<TvkSkinConvertor> convertor;
  if (file)
    LoadSkinFile(*file, convertor, true);
  if (!convertor || !convertor->Options()) {
    // A file that vanished or that the reader rejected: the skin counts as absent.
    fActive = false;
    return;
  }
  LoadFromOptionsText(convertor.get(), OptionsText(*convertor), ResolveSkinDirectory() + "\\");
}

// Tries, in order: a skin folder with the options file, a stored skin of that name, and then the
// first stored skin. With no stored skins at all the manager turns inactive.
void TskSkinManager::LoadFolderOrStored() {
  if (!fActive)
    return;
  TFlagGuard changing(SkinChanging);
  const std::string folder = ResolveSkinDirectory() + "\\" + fSkinName + "\\";
  if (auto options = ReadSkinFile(folder + kSkinOptionsName)) {
    fIsPacked = false;
    LoadFromOptionsText(nullptr, std::string(options->begin(), options->end()), folder);
    return;
  }
  // Stored skins have no folder on disk.
  fTables.SkinData().SkinFolder.clear();
  int index = fInternalSkins.FindStoredSkin(fSkinName);
  if (index < 0) {
    if (fInternalSkins.Count() == 0) {
      fActive = false;
      return;
    }
    index = 0;
    // E.g. SkinName "Missing" with stored skins "Aqua" and "Steel" loads "Aqua", and SkinName
    // becomes "Aqua".
    fSkinName = fInternalSkins.Items(0)->Name;
  }
  TskStoredSkin& stored = *fInternalSkins.Items(index);
  // Stored skins with packed data are unpacked from the borrowed data; those without are read
  // straight from their stored masks, patterns and section data.
  if (stored.Data().Size() > 0) {
    fIsPacked = true;
    TvkSkinConvertor convertor;
    convertor.SetBorrowedPackedData(&stored.Data());
    convertor.Unpack();
    convertor.ReleasePackedData();
    if (!convertor.Options()) {
      fActive = false;  // rejected: the skin counts as absent
      return;
    }
    // The folder is empty because the images come from the convertor.
    LoadFromOptionsText(&convertor, OptionsText(convertor), "");
    return;
  }
  fIsPacked = false;
  LoadStoredMasks(stored, fTables, this);
  LoadStoredPatterns(stored, fTables);
  LoadStoredGeneralData(stored, fTables);
  Recolour();
}

void TskSkinManager::LoadFromOptionsText(const TvkSkinConvertor* convertor, const std::string& text,
                                         const std::string& skinFolder) {
  // The skin folder is set before LoadFromOptions so the tables already see it; the convertor is
  // null for folder skins. Recolour then works on the freshly loaded tables.
  const TskIniText options(text);
  fTables.SkinData().SkinFolder = skinFolder;
  fTables.LoadFromOptions(options, TskSkinSource{convertor, skinFolder});
  Recolour();
}

void TskSkinManager::Recolour() {
  // Hue first, then saturation; each does nothing at 0.
  ChangeSkinHue(fTables, fHueOffset);
  ChangeSkinSaturation(fTables, fSaturation);
}

// --- broadcasts ---

std::vector<TWinControl*> TskSkinManager::SkinnedTopForms() const {
  // Only visible, parentless, non-MDI-child forms with a handle are asked. The answer to
  // CMD_GET_PROVIDER is read as a TskProviderLink pointer; forms that answer 0 or belong to
  // another manager are left out.
  std::vector<TWinControl*> forms;
  if (!Screen)
    return forms;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (!form || form->Parent() || form->FormStyle() == fsMDIChild || !form->Visible() ||
        !form->HandleAllocated())
      continue;
    const LRESULT answer = SendSkinCommand(form->Handle(), CMD_GET_PROVIDER, 0);
    const auto* provider = reinterpret_cast<const TskProviderLink*>(answer);
    if (provider && provider->ProviderManager() == this)
      forms.push_back(form);
  }
  return forms;
}

void TskSkinManager::SuspendRedraw() {
  // Redraw stays off until RepaintAll sends WM_SETREDRAW 1 to the same forms.
  for (TWinControl* form : SkinnedTopForms())
    SendMessage(form->Handle(), WM_SETREDRAW, 0, 0);
}

// Redraw is suspended unless reading. CMD_SKIN_NEW is broadcast while Announcing is set and Loaded
// is false, with the cached indexes already recomputed; Loaded turns true only afterwards. Only
// the default manager, outside design time, installs the hook, and only once.
void TskSkinManager::AnnounceNewSkin() {
  if (!Reading())
    SuspendRedraw();
  if (fMenuPainter)
    fMenuPainter->UpdateBorderWidth();
  fTables.SkinData().Loaded = false;
  {
    TFlagGuard announcing(Announcing);
    ComputeCachedIndexes();
    BroadcastToForms(CMD_SKIN_NEW, 0, reinterpret_cast<LPARAM>(this));
  }
  fTables.SkinData().Loaded = true;
  if (fMenuPainter)
    fMenuPainter->SetActive(true);
  if (DefaultManager == this && !fHook && !(ComponentState() & csDesigning))
    InstallHook();
  RepaintAll();
}

// Stops fading, suspends redraw and broadcasts a refresh. While reading it stops there, because no
// redraw was suspended.
void TskSkinManager::RepaintAll() {
  const LPARAM self = reinterpret_cast<LPARAM>(this);
  BroadcastToForms(CMD_STOP_FADING, 0, self);
  if (!Reading())
    SuspendRedraw();
  BroadcastToForms(CMD_SKIN_REFRESH, 0, self);
  if (Reading())
    return;
  for (TWinControl* form : SkinnedTopForms()) {
    // The same query returned a non-null provider for this form inside SkinnedTopForms.
    auto* provider =
        reinterpret_cast<TskProviderLink*>(SendSkinCommand(form->Handle(), CMD_GET_PROVIDER, 0));
    // This system counts as a version from 6 on: no animation time and no region removal.
    if (fAnimEffects.SkinChanging.Active)
      provider->AnimateSkinChange(0);
    SendMessage(form->Handle(), WM_SETREDRAW, 1, 0);
    provider->RebuildFrame();
    // Redraws the whole window tree at once without erasing, after redraw was turned back on.
    RedrawWindow(form->Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_NOERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
}

// Only the default manager removes the hook. CMD_SKIN_REMOVE is broadcast before fTables is
// cleared.
void TskSkinManager::RemoveSkin() {
  TFlagGuard removing(SkinRemoving);
  if (DefaultManager == this && fHook)
    RemoveHook();
  fTables.SkinData().Loaded = false;
  if (fMenuPainter)
    fMenuPainter->SetActive(false);
  BroadcastToForms(CMD_SKIN_REMOVE, 0, reinterpret_cast<LPARAM>(this));
  fTables.Clear();
}

void TskSkinManager::InstallHook() {
  // The handle goes both into fHook and into gCbtHook, which SkinCbtProc passes to CallNextHookEx.
  fHook = SetWindowsHookEx(WH_CBT, SkinCbtProc, nullptr, 0);
  gCbtHook = fHook;
}

// Does nothing without a hook; the wrappers are released before the hook is taken off.
void TskSkinManager::RemoveHook() {
  if (!fHook)
    return;
  if (gHookWrapperRelease)
    gHookWrapperRelease();
  UnhookWindowsHookEx(fHook);
  if (gCbtHook == fHook)
    gCbtHook = nullptr;
  fHook = nullptr;
}

// The same window is ignored. The old window gets CMD_MOUSE_LEAVE before the new one gets
// CMD_MOUSE_ENTER, and either may be null; e.g. moving from a button to nothing sends only the
// leave.
void TskSkinManager::SetHotControl(HWND window) {
  if (window == fHotControl)
    return;
  const HWND previous = fHotControl;
  fHotControl = window;
  const LPARAM self = reinterpret_cast<LPARAM>(this);
  if (previous)
    SendSkinCommand(previous, CMD_MOUSE_LEAVE, self);
  if (window)
    SendSkinCommand(window, CMD_MOUSE_ENTER, self);
}

// --- property setters ---

void TskSkinManager::SetActive(bool on) {
  // Turning on always runs the whole load sequence, even when already active. Turning off removes
  // the skin unless reading, and then recomputes the cached indexes.
  if (on) {
    fActive = true;
    RunSkinNameSequence();
    return;
  }
  fActive = false;
  if (!Reading())
    RemoveSkin();
  ComputeCachedIndexes();
}

void TskSkinManager::SetSkinDirectory(const std::string& directory) {
  fSkinDirectory = directory;
  // The resolved directory goes into the tables at once; the next load overwrites it.
  fTables.SkinData().SkinFolder = ResolveSkinDirectory();
}

// The value is always stored, but a reload happens only while a skin is loaded, otherwise it takes
// effect at the next load. The reload does not announce; RepaintAll refreshes the forms unless
// reading.
void TskSkinManager::SetHueOffset(int degrees) {
  fHueOffset = degrees;
  if (fTables.SkinData().Loaded) {
    {
      TFlagGuard changing(SkinChanging);
      fIsPacked = FindSkinFile(PackedPath()).has_value();
      Reload();
    }
    if (!Reading())
      RepaintAll();
  }
}

// Works like SetHueOffset for the saturation.
void TskSkinManager::SetSaturation(int percent) {
  fSaturation = percent;
  if (fTables.SkinData().Loaded) {
    {
      TFlagGuard changing(SkinChanging);
      fIsPacked = FindSkinFile(PackedPath()).has_value();
      Reload();
    }
    if (!Reading())
      RepaintAll();
  }
}

void TskSkinManager::SetCommonSections(const std::vector<std::string>& lines) {
  fCommonSections.Clear();
  std::string text;
  for (std::string line : lines) {
    // Blanks are removed from lines that are not empty and do not start with ';', e.g. "FORM = X"
    // becomes "FORM=X", while "; a note" keeps its blanks. The lines joined by "\n" go to the
    // tables, and the skin is then reloaded under its current name.
    if (!line.empty() && line[0] != ';')
      line.erase(std::remove(line.begin(), line.end(), ' '), line.end());
    fCommonSections.Add(line);
    text += line + "\n";
  }
  fTables.SetCommonSections(TskIniText::FromCommonSections(text));
  SetSkinName(fSkinName);
}

bool TskSkinManager::IsDefault() const {
  return DefaultManager == this;
}

void TskSkinManager::SetIsDefault(bool on) {
  // Turning off is ignored while any default exists. Otherwise, including off with no default,
  // this manager becomes the default without telling the previous one, then announces and
  // repaints, or removes its skin.
  if (!on && DefaultManager)
    return;
  DefaultManager = this;
  if (fActive) {
    AnnounceNewSkin();
    RepaintAll();
  } else {
    RemoveSkin();
  }
}

void TskSkinManager::SetSkinnedPopups(bool on) {
  fSkinnedPopups = on;
  // Popup skinning is set up only by the default manager, outside design time, with a menu
  // painter.
  if (on && DefaultManager == this && !(ComponentState() & csDesigning) && fMenuPainter)
    fMenuPainter->SetupPopupSkinning();
}

std::string TskSkinManager::SkinInfo() const {
  if (!fTables.SkinData().Loaded)
    return "N/A";
  char text[64];
  // "%g" follows the C locale's decimal separator, so a comma, as in "5,4", is turned into '.'.
  std::snprintf(text, sizeof text, "%g", fTables.SkinData().Version);
  std::string out = text;
  std::replace(out.begin(), out.end(), ',', '.');
  return out;
}

// --- lists ---

void TskSkinManager::UpdateThirdLists(bool all) {
  std::string* l = fThirdParty.Lists;
  // The older order is recognised when the Edits slot holds "TButton" or the Buttons slot holds
  // "TBitBtn". GridEh takes the VirtualTrees text, and VirtualTrees gets its default.
  if (l[tpEdits] == "TButton" || l[tpButtons] == "TBitBtn") {
    // Lists stored in the older order move into place; each takes the value of the next.
    const std::string oldEdits = l[tpEdits];
    l[tpEdits] = l[tpPanels];
    l[tpPanels] = l[tpTreeViews];
    l[tpTreeViews] = l[tpComboBoxes];
    l[tpComboBoxes] = l[tpCheckBoxes];
    l[tpCheckBoxes] = l[tpBitBtns];
    l[tpBitBtns] = l[tpButtons];
    l[tpButtons] = oldEdits;
    const std::string oldListViews = l[tpListViews];
    l[tpListViews] = l[tpGrids];
    l[tpGrids] = l[tpGroupBoxes];
    l[tpGroupBoxes] = oldListViews;
    l[tpGridEh] = l[tpVirtualTrees];
    l[tpVirtualTrees] = DefaultThirdList(tpVirtualTrees);
  }
  // With all set, every list gets its default; otherwise only empty ones do. Each text is then
  // split into fThirdLists.
  for (int i = 0; i < kThirdListCount; ++i) {
    if (all || l[i].empty())
      l[i] = DefaultThirdList(i);
    fThirdLists[static_cast<std::size_t>(i)] = Lines(l[i]);
  }
}

// Stored names come first, and the result is the first stored name or else the first disk skin in
// name order. A directory that cannot be read adds nothing. Names starting with '.' are skipped,
// and folders count only with an options file. A packed name is cut at its first '.', e.g.
// "Blue.Dark.vkz" gives "Blue". The stable sort keeps stored before disk names on equal keys, and
// duplicates stay.
std::string TskSkinManager::GetSkinNames(TStrings& list, TskSkinKinds kinds) const {
  list.Clear();
  std::string result;
  std::vector<std::string> names;
  for (int i = 0; i < fInternalSkins.Count(); ++i) {
    names.push_back(fInternalSkins.Items(i)->Name);
    if (i == 0)
      result = names.back();
  }
  if (const auto dir = FindSkinFile(ResolveSkinDirectory(), true)) {
    // Entries in name order, so that the first one found does not depend on the file system.
    std::vector<std::filesystem::directory_entry> entries;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(*dir, error))
      entries.push_back(entry);
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) {
      return SkinUpperCase(a.path().filename().string()) <
             SkinUpperCase(b.path().filename().string());
    });
    for (const auto& entry : entries) {
      const std::string name = entry.path().filename().string();
      if (name.empty() || name[0] == '.')
        continue;
      std::string added;
      if (entry.is_directory(error)) {
        if (kinds != skPacked && FindSkinFile(entry.path().string() + "/" + kSkinOptionsName))
          added = name;
      } else if (kinds != skFolders && entry.path().extension() == ".vkz") {
        added = name.substr(0, name.find('.'));
      }
      if (added.empty())
        continue;
      names.push_back(added);
      if (result.empty())
        result = added;
    }
  }
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return SkinUpperCase(a) < SkinUpperCase(b);
  });
  for (const std::string& name : names)
    list.Add(name);
  return result;
}

// --- cached indexes ---

void TskSkinManager::ComputeCachedIndexes() {
  TskCachedIndexes& c = fCachedIndexes;
  // Every index is reset to -1 first, so entries the skin lacks read as -1.
  c = TskCachedIndexes();
  const auto section = [this](const char* name) {
    return static_cast<std::int16_t>(fTables.FindSection(name));
  };
  const auto mask = [this](int index, const char* name, const char* key) {
    return static_cast<std::int16_t>(fTables.FindMask(index, name, key));
  };
  c.GlobalInfo = section("GLOBALINFO");
  c.TabTop = section("TABTOP");
  c.TabBottom = section("TABBOTTOM");
  c.TabLeft = section("TABLEFT");
  c.TabRight = section("TABRIGHT");
  // All four tab borders fall back through TABTOP's parent chain.
  c.TabTopBorder = mask(c.TabTop, "TABTOP", "BORDERSMASK");
  c.TabBottomBorder = mask(c.TabTop, "TABBOTTOM", "BORDERSMASK");
  c.TabLeftBorder = mask(c.TabTop, "TABLEFT", "BORDERSMASK");
  c.TabRightBorder = mask(c.TabTop, "TABRIGHT", "BORDERSMASK");
  const char* const buttons[4] = {"SCROLLBTNTOP", "SCROLLBTNBOTTOM", "SCROLLBTNLEFT",
                                  "SCROLLBTNRIGHT"};
  for (int i = 0; i < 4; ++i) {
    c.ScrollBtn[i] = section(buttons[i]);
    c.ScrollBtnBorder[i] = mask(c.ScrollBtn[i], buttons[i], "BORDERSMASK");
    c.ScrollBtnGlyph[i] = mask(c.ScrollBtn[i], buttons[i], "GLYPHMASK");
    c.ScrollBtnPattern[i] = mask(c.ScrollBtn[i], buttons[i], "PATTERN");
    c.ScrollBtnHotPattern[i] = mask(c.ScrollBtn[i], buttons[i], "HOTPATTERN");
  }
  c.SliderV = section("SCROLLSLIDERV");
  c.SliderH = section("SCROLLSLIDERH");
  c.SliderVBorder = mask(c.SliderV, "SCROLLSLIDERV", "BORDERSMASK");
  c.SliderHBorder = mask(c.SliderH, "SCROLLSLIDERH", "BORDERSMASK");
  c.SliderVGlyph = mask(c.SliderV, "SCROLLSLIDERV", "GLYPHMASK");
  c.SliderHGlyph = mask(c.SliderH, "SCROLLSLIDERH", "GLYPHMASK");
  c.SliderHPattern = mask(c.SliderH, "SCROLLSLIDERH", "PATTERN");
  c.SliderHHotPattern = mask(c.SliderH, "SCROLLSLIDERH", "HOTPATTERN");
  c.SliderVPattern = mask(c.SliderV, "SCROLLSLIDERV", "PATTERN");
  c.SliderVHotPattern = mask(c.SliderV, "SCROLLSLIDERV", "HOTPATTERN");
  const char* const bars[4] = {"SCROLLBAR1H", "SCROLLBAR1V", "SCROLLBAR2H", "SCROLLBAR2V"};
  for (int i = 0; i < 4; ++i) {
    c.ScrollBar[i] = section(bars[i]);
    c.ScrollBarBorder[i] = mask(c.ScrollBar[i], bars[i], "BORDERSMASK");
    c.ScrollBarPattern[i] = mask(c.ScrollBar[i], bars[i], "PATTERN");
    c.ScrollBarHotPattern[i] = mask(c.ScrollBar[i], bars[i], "HOTPATTERN");
  }
  // The check and radio glyphs are looked up only when GLOBALINFO exists.
  if (c.GlobalInfo >= 0) {
    const auto glyph = [&](const char* key) { return mask(c.GlobalInfo, "GLOBALINFO", key); };
    c.CheckBoxChecked = glyph("BOXCHECKED");
    c.CheckBoxUnchecked = glyph("BOXUNCHECKED");
    c.CheckBoxGrayed = glyph("BOXGRAYED");
    c.RadioChecked = glyph("RADIOCHECKED");
    c.RadioUnchecked = glyph("RADIOUNCHECKED");
    c.RadioGrayed = glyph("RADIOGRAYED");
    c.SmallChecked = glyph("SMALLCHECKED");
    c.SmallUnchecked = glyph("SMALLUNCHECKED");
    c.SmallGrayed = glyph("SMALLGRAYED");
  }
  // The combo entries use the exact-mask and texture lookups and keep full int values.
  c.ComboBtn = fTables.FindSection("COMBOBTN");
  c.ComboBtnBorder = fTables.FindMaskExact("COMBOBTN", "BORDERSMASK");
  c.ComboBtnPattern = fTables.FindTexture(c.ComboBtn, "COMBOBTN", "PATTERN");
  c.ComboBtnHotPattern = fTables.FindTexture(c.ComboBtn, "COMBOBTN", "HOTPATTERN");
  c.ComboBoxGlyph = fTables.FindMaskExact("COMBOBOX", "GLYPHMASK");
}
