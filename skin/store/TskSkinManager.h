// The skin manager: the non-visual component that owns the current skin. It chooses where the
// skin comes from (a packed file "<name>.vkz" in the skin directory, a skin folder with
// "Options.dat" there, or a skin stored in the form data), loads it into its tables, recolours
// it by hue and saturation, announces every change to all forms and controls with SM_SKINCMD,
// and answers the painters' lookups. It also carries application-wide skinning options that the
// window and menu layers read.
//
// Process-wide state (plain data, user-interface thread only): DefaultManager, the first manager
// made, whose skin is "the" skin for components without a manager of their own; SkinChanging
// while a load runs; Announcing while CMD_SKIN_NEW is broadcast; SkinRemoving while RemoveSkin
// runs; and the button events that animate.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/Controls.h"
#include "framework/Graphics.h"
#include "framework/TStringList.h"
#include "skin/store/TskSkinTables.h"
#include "skin/store/TskStoredSkins.h"

class TskSkinManager;

// The default folder of skin folders and packed skin files.
extern const char* const kDefaultSkinDirectory;  // "c:\Skins"

enum TvkSkinningRule : unsigned { srStdForms = 1, srStdDialogs = 2, srThirdParty = 4 };
using TvkSkinningRules = unsigned;

enum TvkBtnEvent : unsigned { beMouseEnter = 1, beMouseLeave = 2, beMouseDown = 4, beMouseUp = 8 };
using TvkBtnEvents = unsigned;

// The button events that fade (all four at start). Only the default manager changes them.
TvkBtnEvents AnimatedButtonEvents();

class TvkBtnEffects : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TvkBtnEffects(TskSkinManager* manager) : fManager(manager) {}
  TvkBtnEvents Events() const { return AnimatedButtonEvents(); }
  void SetEvents(TvkBtnEvents events);

 private:
  TskSkinManager* fManager;
};

class TvkFormAnimation : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TvkFormAnimation(int time = 0) : Time(time) {}
  bool Active = true;
  int Time;  // milliseconds
};

class TvkAnimEffects : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TvkAnimEffects(TskSkinManager* manager) : Buttons(manager), Manager(manager) {}
  TvkBtnEffects Buttons;
  TvkFormAnimation DialogShow{100};
  TvkFormAnimation FormShow;
  TvkFormAnimation PageChange;
  TvkFormAnimation SkinChanging{100};
  TskSkinManager* Manager;
};

class TvkMenuSupport : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  std::string IcoLineSkin;
  bool UseExtraLine = false;
  int ExtraLineWidth = 32;
  TFont ExtraLineFont;
};

// The class-name lists of the child control adapter, addressed by index.
enum TvkThirdIndex {
  tpEdits,
  tpButtons,
  tpBitBtns,
  tpCheckBoxes,
  tpComboBoxes,
  tpGrids,
  tpGroupBoxes,
  tpListViews,
  tpPanels,
  tpTreeViews,
  tpWWEdits,
  tpGridEh,
  tpVirtualTrees,
};
constexpr int kThirdListCount = 13;

// The default text of a list: its class names separated by CR LF.
std::string DefaultThirdList(int index);

class ThirdPartyList : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  // Texts of class names separated by CR LF, by TvkThirdIndex.
  std::string Lists[kThirdListCount];
};

// What a form's skin provider offers the manager. A form answers CMD_GET_PROVIDER with a pointer
// to its provider, which implements this.
class TskProviderLink {
 public:
  virtual ~TskProviderLink() = default;
  virtual TskSkinManager* ProviderManager() const = 0;
  // Runs the form's skin-change animation for `time` milliseconds.
  virtual void AnimateSkinChange(int time) = 0;
  // Rebuilds the frame images from the new skin.
  virtual void RebuildFrame() = 0;
};

// The manager's menu painter as the menu layer provides it.
class TskMenuPainter {
 public:
  virtual ~TskMenuPainter() = default;
  virtual void UpdateBorderWidth() = 0;
  virtual void SetupPopupSkinning() = 0;
  // Menus are owner-drawn by the painter while a skin is loaded (value true) and given back to
  // the platform when it is removed.
  virtual void SetActive(bool value) = 0;
  // The application window's requests 48307 (lParam a menu item) and 48308 (lParam a popup
  // window) to draw a popup menu's skinned border; true when handled.
  virtual bool HandleBorderRequest(UINT message, LPARAM lParam) = 0;
};
using TskMenuPainterFactory = std::function<std::unique_ptr<TskMenuPainter>(TskSkinManager*)>;
// Makes the menu painter of every manager created afterwards; none until one is installed.
TskMenuPainterFactory SetSkinMenuPainterFactory(TskMenuPainterFactory factory);

// The thread hook of the default manager. The dialog layer installs the procedure that the hook
// runs and the release of the wrappers it made; until then the hook passes every event on.
using TskCbtHandler = std::function<void(int code, WPARAM wParam, LPARAM lParam)>;
TskCbtHandler SetSkinCbtHandler(TskCbtHandler handler);
using TskHookWrapperRelease = std::function<void()>;
TskHookWrapperRelease SetSkinHookWrapperRelease(TskHookWrapperRelease release);

// Indexes recomputed at every announcement; -1 where the skin has no such entry.
struct TskCachedIndexes {
  std::int16_t GlobalInfo = -1;
  std::int16_t TabTop = -1, TabBottom = -1, TabLeft = -1, TabRight = -1;
  std::int16_t TabTopBorder = -1, TabBottomBorder = -1, TabLeftBorder = -1, TabRightBorder = -1;
  // Per scroll button: top, bottom, left, right.
  std::int16_t ScrollBtn[4] = {-1, -1, -1, -1};
  std::int16_t ScrollBtnBorder[4] = {-1, -1, -1, -1};
  std::int16_t ScrollBtnGlyph[4] = {-1, -1, -1, -1};
  std::int16_t ScrollBtnPattern[4] = {-1, -1, -1, -1};
  std::int16_t ScrollBtnHotPattern[4] = {-1, -1, -1, -1};
  std::int16_t SliderV = -1, SliderH = -1;
  std::int16_t SliderVBorder = -1, SliderHBorder = -1, SliderVGlyph = -1, SliderHGlyph = -1;
  std::int16_t SliderHPattern = -1, SliderHHotPattern = -1, SliderVPattern = -1,
               SliderVHotPattern = -1;
  // Per scroll bar: 1H, 1V, 2H, 2V.
  std::int16_t ScrollBar[4] = {-1, -1, -1, -1};
  std::int16_t ScrollBarBorder[4] = {-1, -1, -1, -1};
  std::int16_t ScrollBarPattern[4] = {-1, -1, -1, -1};
  std::int16_t ScrollBarHotPattern[4] = {-1, -1, -1, -1};
  std::int16_t CheckBoxChecked = -1, CheckBoxUnchecked = -1, CheckBoxGrayed = -1;
  std::int16_t RadioChecked = -1, RadioUnchecked = -1, RadioGrayed = -1;
  std::int16_t SmallChecked = -1, SmallUnchecked = -1, SmallGrayed = -1;
  std::int32_t ComboBtn = -1, ComboBtnBorder = -1, ComboBtnPattern = -1, ComboBtnHotPattern = -1;
  std::int32_t ComboBoxGlyph = -1;
};

// Which skins GetSkinNames lists besides the stored ones.
enum TskSkinKinds { skFolders = 0, skPacked = 1, skBoth = 2 };

using TvkGetExtraLineData =
    std::function<void(TObject* firstItem, std::string& skinSection, std::string& caption,
                       TBitmap*& glyph, bool& lineVisible)>;

class TskSkinManager : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TskSkinManager(TComponent* owner);
  ~TskSkinManager() override;

  // --- published properties ---
  bool Active() const { return fActive; }
  void SetActive(bool on);
  TvkAnimEffects& AnimEffects() { return fAnimEffects; }
  // Lines as stored: every line that is not empty and does not begin with ";" without blanks.
  const TStringList& CommonSections() const { return fCommonSections; }
  void SetCommonSections(const std::vector<std::string>& lines);
  int HueOffset() const { return fHueOffset; }
  void SetHueOffset(int degrees);
  TskStoredSkins& InternalSkins() { return fInternalSkins; }
  bool IsDefault() const;
  void SetIsDefault(bool on);
  TvkMenuSupport& MenuSupport() { return fMenuSupport; }
  int Saturation() const { return fSaturation; }
  void SetSaturation(int percent);
  const std::string& SkinDirectory() const { return fSkinDirectory; }
  void SetSkinDirectory(const std::string& directory);
  const std::string& SkinName() const { return fSkinName; }
  void SetSkinName(const std::string& name);
  // The loaded skin's VERSION with "." as the separator, "N/A" without a skin.
  std::string SkinInfo() const;
  bool SkinnedPopups() const { return fSkinnedPopups; }
  void SetSkinnedPopups(bool on);
  TvkSkinningRules SkinningRules() const { return fSkinningRules; }
  void SetSkinningRules(TvkSkinningRules rules) { fSkinningRules = rules; }
  ThirdPartyList& ThirdParty() { return fThirdParty; }
  static std::string Version() { return "5.46"; }
  TNotifyEvent OnBeforeChange;
  TNotifyEvent OnAfterChange;
  TvkGetExtraLineData OnGetMenuExtraLineData;

  // --- the skin and its lookups ---
  TskSkinTables& Tables() { return fTables; }
  const TskSkinTables& Tables() const { return fTables; }
  const TskSkinData& SkinData() const { return fTables.SkinData(); }
  const TskCachedIndexes& CachedIndexes() const { return fCachedIndexes; }
  // The class names of each adapter list, line by line.
  const std::vector<std::string>& ThirdLists(int index) const { return fThirdLists.at(index); }
  bool IsPacked() const { return fIsPacked; }
  HWND HotControl() const { return fHotControl; }
  bool HookInstalled() const { return fHook != nullptr; }
  TskMenuPainter* MenuPainter() const { return fMenuPainter.get(); }

  int FindSection(const std::string& name) const { return fTables.FindSection(name); }
  int FindMask(int section, const std::string& name, const std::string& key) const {
    return fTables.FindMask(section, name, key);
  }
  int FindMaskExact(const std::string& name, const std::string& key) const {
    return fTables.FindMaskExact(name, key);
  }
  int FindTexture(int section, const std::string& name, const std::string& key) const {
    return fTables.FindTexture(section, name, key);
  }
  int FindPattern(int section, const std::string& name, const std::string& key) const {
    return fTables.FindPattern(section, name, key);
  }
  TColor GlobalColor() const { return fTables.GlobalColor(); }
  TColor GlobalFontColor() const { return fTables.GlobalFontColor(); }
  TColor GlobalHotColor() const { return fTables.GlobalHotColor(); }
  bool IsValidSection(int index) const { return fTables.IsValidSection(index); }
  bool IsValidMask(int index) const { return fTables.IsValidMask(index); }

  // --- operations ---
  // Fills `list` with the stored skins and, from the skin directory, the folder skins (kinds 0
  // and 2) and packed files "*.vkz" (kinds 1 and 2), sorted without regard to case; returns the
  // first name found (stored skins first), empty when there is none.
  std::string GetSkinNames(TStrings& list, TskSkinKinds kinds) const;
  void AnnounceNewSkin();
  void RepaintAll();
  void RemoveSkin();
  void SetHotControl(HWND window);
  // Puts the default class names into every list (all) or into the empty ones, after moving
  // lists stored in the older order into place; refills ThirdLists.
  void UpdateThirdLists(bool all);

  // The skin directory resolved against the program's folder, without a trailing separator.
  std::string ResolveSkinDirectory() const;
  // The skin directory as the packed-file check uses it: with a trailing "\".
  std::string NormalizedSkinDirectory() const;
  // The program's folder with its trailing separator; the running executable's unless set.
  static std::string ProgramFolder();
  static void SetProgramFolder(const std::string& folder);

 protected:
  void Loaded() override;

 private:
  bool Reading() const { return (ComponentState() & (csLoading | csReading)) != 0; }
  void RunSkinNameSequence();
  void Reload();
  void LoadPackedFile();
  void LoadFolderOrStored();
  void LoadFromOptionsText(const TvkSkinConvertor* convertor, const std::string& text,
                           const std::string& skinFolder);
  void Recolour();
  void ComputeCachedIndexes();
  std::vector<TWinControl*> SkinnedTopForms() const;
  void SuspendRedraw();
  void InstallHook();
  void RemoveHook();
  std::string PackedPath() const;

  bool fActive = true;
  TvkAnimEffects fAnimEffects{this};
  TStringList fCommonSections;
  int fHueOffset = 0;
  TskStoredSkins fInternalSkins{this};
  TvkMenuSupport fMenuSupport;
  int fSaturation = 0;
  std::string fSkinDirectory;
  std::string fSkinName;
  bool fSkinnedPopups = true;
  TvkSkinningRules fSkinningRules = srStdForms | srStdDialogs | srThirdParty;
  ThirdPartyList fThirdParty;

  TskSkinTables fTables{this};
  TskCachedIndexes fCachedIndexes;
  std::vector<std::vector<std::string>> fThirdLists;
  bool fIsPacked = false;
  HWND fHotControl = nullptr;
  HHOOK fHook = nullptr;
  bool fHooksMainWindow = false;
  std::unique_ptr<TskMenuPainter> fMenuPainter;
};

// Registers the manager's class for the form-data reader (idempotent).
void RegisterSkinManagerClass();

// The first manager made (null when there is none).
extern TskSkinManager* DefaultManager;
extern bool SkinChanging;
extern bool Announcing;
extern bool SkinRemoving;

// The recolouring of a loaded skin in place, in this order: every pixel of the master bitmap and
// of every mask's own bitmap (made 24 bits per pixel), then every section's colours, font
// colours (those not -1) and gradient colours, then the skin's shadow and border colours. Key
// colour (clFuchsia) and grey pixels stay. Hue 0 and saturation 0 change nothing.
void ChangeSkinHue(TskSkinTables& tables, int offset);
void ChangeSkinSaturation(TskSkinTables& tables, int value);
