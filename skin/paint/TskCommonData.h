// The skin binding every skinned control publishes as SkinData: the skin section it paints from
// (resolved to indexes into the manager's tables once per skin change), the control's composed
// image (the cache bitmap) with the flags that say when it must be rebuilt, the focus and hover
// flags that make up its state, and the answers to SM_SKINCMD on the control's behalf. The
// controls pass every message through HandleMessage before their own handling.
//
// Process-wide (plain data, user-interface thread only): SharedBgRef, where the last answer to
// CMD_GET_CACHE left the asker's parent image; SkinChangedSection, the section that
// CMD_SECTION_CHANGED names.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/Classes.h"
#include "framework/Controls.h"
#include "framework/TBitmap.h"
#include "skin/paint/PaintTypes.h"

class TskSkinManager;
class TskManagerLink;
struct TskGeneralData;

// Control kinds of the engine's own controls (the default section follows from the kind).
inline constexpr unsigned kControlTypeEdit = 3;
inline constexpr unsigned kControlTypeGroupBox = 74;
inline constexpr unsigned kControlTypeButton = 93;
inline constexpr unsigned kControlTypeStatusBar = 151;
inline constexpr unsigned kControlTypeGauge = 161;

// Every answer to CMD_GET_CACHE: the answering control's cached image at (0, 0).
inline TParentBgRef SharedBgRef;
// The section named by the manager's current CMD_SECTION_CHANGED request (upper case).
inline std::string SkinChangedSection;

class TskCommonData : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  // owner: the control (or provider) that publishes this binding; controlType: its kind;
  // createCache: the binding keeps a cache bitmap (made empty now, sized by InitCacheBmp).
  TskCommonData(TPersistent* owner, unsigned controlType, bool createCache = false);
  ~TskCommonData() override;
  TskCommonData(const TskCommonData&) = delete;
  TskCommonData& operator=(const TskCommonData&) = delete;

  // --- published ---
  // The section name, kept in upper case; empty is stored as "UNKNOWN", which matches nothing.
  const std::string& SkinSection() const { return fSkinSection; }
  void SetSkinSection(const std::string& section);
  bool CustomColor() const { return fCustomColor; }
  void SetCustomColor(bool on);
  bool CustomFont() const { return fCustomFont; }
  void SetCustomFont(bool on);
  // The manager to use: the own one, else DefaultManager. Setting DefaultManager stores none.
  TskSkinManager* SkinManager() const { return GetSkinManager(); }
  void SetSkinManager(TskSkinManager* manager);
  TskSkinManager* OwnManager() const { return fSkinManager; }

  // --- run-time state ---
  bool Updating = false;
  int BorderIndex = -1;
  int SkinIndex = -1;
  int PatternIndex = -1;
  int HotPatternIndex = -1;
  TskSkinManager* LinkedManager = nullptr;
  bool Painting = false;
  bool BGChanged = true;
  bool PartlyOutside = true;
  bool Focused = false;
  bool MouseAbove = false;

  TControl* OwnerControl() const { return fOwnerControl; }
  TPersistent* OwnerObject() const { return fOwner; }
  TBitmap* CacheBmp() const { return fCacheBmp.get(); }
  unsigned ControlType() const { return fControlType; }

  // The section used when SkinSection is empty: the default of the control kind, or the
  // owner's class name for kinds without one.
  std::string DefaultSection() const;
  // SkinSection, or DefaultSection() when it is empty.
  std::string EffectiveSection() const;
  // Kinds 51 to 74, 110 and 141 to 161 never take the mouse-over state.
  bool HasHoverState() const;

  TskSkinManager* GetSkinManager() const;
  // BGChanged; the section's index and its BORDERSMASK, PATTERN and HOTPATTERN masks.
  void UpdateIndexes();
  // UpdateIndexes, after giving an empty SkinSection the kind's default.
  void UpdateDefaultSection();
  // A live owner, a live manager (with an active skin when requireActive) and a valid section.
  bool Skinned(bool requireActive = true) const;
  // The section's Transparency is above 0.
  bool IsSeeThrough() const;
  // Whether the control's face lets its parent show (so a child must copy its pixels).
  bool ShowsParent() const;
  // The control is focused, holds the input focus, or has the mouse (kinds with hover state).
  bool IsActive() const;
  // Asks the parent for its cache; the control's position is added by the caller.
  TParentBgRef GetParentBgRef() const;
  // Makes the cache a 24-bit bitmap of the control's size.
  void InitCacheBmp();
  void Invalidate();
  // Painting is suspended: no manager or skin, the own flag, or a parent whose cache is invalid.
  bool IsUpdating() const;
  void BeginUpdate();
  void EndUpdate();
  void Loaded();
  // The section's data, or null when SkinIndex is not valid.
  const TskGeneralData* Section() const;

  // The paint of a skinned control through its cache: nothing when the control is not skinned
  // (with an active skin), is being destroyed, is hidden outside the designer, or is updating.
  // Otherwise the cache is rebuilt when PartlyOutside or BGChanged (or `forceRebuild`) and not
  // Painting: the parent reference, the cache's size, the face in `state` and then `content`
  // (the control's caption, panels, bars) drawn over it. Then the cache is copied to the
  // context with PaintCopy. Returns whether it rebuilt.
  bool PaintThroughCache(HDC dc, int state, const std::function<void(TBitmap&)>& content,
                         bool forceRebuild = false);
  // Whether the control reaches outside its parent's client area, as the paint decides it: only
  // a control that shows its parent can, and it does unless both its top-left and bottom-right
  // pixels lie in the parent's client rectangle.
  bool ComputePartlyOutside() const;

  // Runs the common skin handling of a message. True when the message is answered and the
  // control's own handling must not run (skin commands; the interface-state update of a skinned
  // control).
  bool HandleMessage(TMessage& message);

  TPersistent* GetOwner() const override { return fOwner; }
  void Assign(const TPersistent& source) override;

 private:
  friend class TskManagerLink;
  bool OwnerDestroying() const;
  TComponent* GetOwnerComponent() const;
  bool IsEditKind() const;
  void ApplySkinColours();
  void ApplyWindowColours();
  void AnswerBgColor();
  LRESULT AnswerPaintsBg();
  void NotifyManagerChange();
  void HandleSkinCommand(TMessage& message);

  TPersistent* fOwner;
  TControl* fOwnerControl;
  unsigned fControlType;
  std::string fSkinSection;
  bool fCustomColor = false;
  bool fCustomFont = false;
  TskSkinManager* fSkinManager = nullptr;
  std::unique_ptr<TskManagerLink> fLink;
  std::unique_ptr<TBitmap> fCacheBmp;
};

// The default section of a control kind ("" for kinds without one).
std::string DefaultSectionOfType(unsigned controlType);

// The skin data of a control that has one (null for others).
TskCommonData* SkinDataOf(const TControl* control);

// Copies the cache to the context: the destination rectangle is the clip, the control's
// children that intersect it are left out (moved by the offset), then the cache is copied from
// the source rectangle's top-left. With patchCorners, PatchCornerPixels (all corners, state 0)
// first.
void PaintCopy(TWinControl* window, TskCommonData& data, TRect source, TPoint offset,
               bool patchCorners, HDC dc, TRect destination);
// The same for a window whose children are plain windows; a group-box child without client
// edge is left out only along its frame, so that its interior shows the cache.
void PaintCopyExcludingWindows(HWND window, TskCommonData& data, TRect source, TPoint offset,
                               bool patchCorners, HDC dc, TRect destination);
// Draws the container's windowless children into the context over the container's image.
void PaintGraphicChildren(HDC dc, TWinControl* container, TPoint offset);
// Tells the container's windowed children that it has painted (CMD_PARENT_PAINTED).
void NotifyChildrenPainted(TWinControl* container);
void NotifyChildrenPainted(HWND window);

// The complete face of a skinned control from its skin data: section, border mask and corner
// images over r of the bitmap.
void PaintControlFace(TskCommonData& data, TParentBgRef ref, bool fillCentre,
                      bool useParentForCorners, TBitmap* bmp, TPoint offset, TRect r, int state);
// Writes the parent's background into the key pixels of the selected corners of the control's
// cache (1 top-left, 2 bottom-left, 4 top-right, 8 bottom-right).
void PatchCornerPixels(TskCommonData& data, int state, int corners);
