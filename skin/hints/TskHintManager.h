// The hint manager: replaces the application's plain hint window by the drawn hint windows
// (rectangle, comic balloon with a tail, ellipse, balloon with bubbles), keeps their appearance
// (HintKind) and its presets, handles the application's show-hint event and paints the hint
// body (colour, texture, gradient). The hint windows reach the manager in charge through
// ActiveHintManager.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "framework/Classes.h"
#include "framework/Forms.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"
#include "framework/TBitmap.h"

enum TskHintStyle { hsSimply, hsComics, hsEllipse, hsBalloon, hsStandard, hsNone };
enum TskHintsPredefinitions {
  shSimply,
  shGradient,
  shTransparent,
  shEllipse,
  shBalloon,
  shComicsGradient,
  shComicsTransparent,
  shStandard,
  shNone,
  shCustom
};
// On which side of its anchor point a hint opens: mpLeftTop puts it to the right of and below
// the anchor (the anchor is the hint's top-left), mpRightBottom to the left and above.
enum TskMousePosition { mpLeftTop, mpLeftBottom, mpRightTop, mpRightBottom };

class TskHintManager;
class TWinControl;

class TskHintKind : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TskHintKind(TskHintManager& manager) : fManager(manager) {}
  TPersistent* GetOwner() const override;

  TskHintStyle Style() const { return fStyle; }
  // Re-selects the hint window class of the manager.
  void SetStyle(TskHintStyle style);
  // False while the manager paints from the skin (the system drop shadow stands in then).
  bool ShadowEnabled() const;
  void SetShadowEnabled(bool on) { fShadowEnabled = on; }
  // Shadows are always black; a written colour is ignored.
  TColor ShadowColor() const { return clBlack; }
  void SetShadowColor(TColor) {}
  // The shadow's softness is ShadowBlur; a written blur is ignored.
  int Blur() const { return 0; }
  void SetBlur(int) {}

  TColor Color = 0;
  TColor ColorBorderTop = 0;
  TColor ColorBorderBottom = 0;
  int BevelWidth = 1;  // outline width of the rectangular style; 0: no outline in any style
  int Radius = 20;     // corner size of the comic style
  int ExOffset = 32;   // height reserved for the tail
  int MarginH = 15;
  int MarginV = 10;
  int MaxWidth = 200;  // wrapping width of the text
  int Transparency = 0;
  int GradientPercent = 0;
  std::string GradientData;
  int TexturePercent = 0;
  std::string TextureFile;  // kept with the options only
  int Bevel = 0;            // kept with the options only
  int ShadowOffset = 0;
  int ShadowBlur = 0;
  int ShadowTransparency = 0;

  TPicture& Texture() { return fTexture; }
  TFont& Font() { return fFont; }

 private:
  TskHintManager& fManager;
  TskHintStyle fStyle = hsEllipse;
  bool fShadowEnabled = false;
  TPicture fTexture;
  TFont fFont;
};

// The application's show-hint event with a frame reference: a frame left in it (initially none)
// becomes the hint's content.
using TvkShowHintEvent = std::function<void(std::string& hintStr, bool& canShow,
                                            THintInfo& hintInfo, TWinControl*& frame)>;

class TskHintManager : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TskHintManager(TComponent* owner);
  ~TskHintManager() override;

  TskHintKind& HintKind() { return fHintKind; }
  TskHintsPredefinitions Predefinitions() const { return fPredefinitions; }
  // Only stored: applied at the next read of the form data or UseSkinData change.
  void SetPredefinitions(TskHintsPredefinitions preset) { fPredefinitions = preset; }
  // The section used with UseSkinData; an empty one becomes "HINT".
  const std::string& SkinSection() const { return fSkinSection; }
  void SetSkinSection(const std::string& section) { fSkinSection = section; }
  bool UseSkinData() const { return fUseSkinData; }
  void SetUseSkinData(bool on);
  bool HTMLMode() const { return fHTMLMode; }
  void SetHTMLMode(bool on) { fHTMLMode = on; }
  // Milliseconds before a shown hint hides; becomes the application's hint hide pause.
  int PauseHide() const { return fPauseHide; }
  void SetPauseHide(int ms);
  bool Animated() const { return fAnimated; }
  void SetAnimated(bool on) { fAnimated = on; }
  TskMousePosition DefaultMousePos() const { return fDefaultMousePos; }
  void SetDefaultMousePos(TskMousePosition position) { fDefaultMousePos = position; }
  TvkShowHintEvent OnShowHint;

  // Makes the framework create hint windows of the style's class and makes this manager the
  // active one (none for hsStandard, which shows the framework's plain hint, and for hsNone,
  // which shows nothing).
  void SelectHintWindowClass(TskHintStyle style);
  void ApplyPredefinitions();
  // The hint is painted from the skin: a manager is active, a default skin manager exists,
  // UseSkinData is set here and the active manager's section is in the loaded skin.
  bool UsesSkinData() const;
  // The hint body: colour, tiled texture and gradient mixed by their percents.
  void PaintHintBackground(TBitmap& bitmap, const TRect& rect);

  // The 24-bit bitmap every hint is composed in, sized to the hint.
  TBitmap& WorkBitmap() { return *fWorkBitmap; }
  // The hint position the show-hint event settled on; X = -1 when there is none.
  TPoint LastHintPos{-1, -1};
  // The frame the show-hint event supplied, shown as the next hint's content; the hint window
  // takes it over (destroys it once drawn) and resets this to none.
  TWinControl* ContentFrame = nullptr;

 protected:
  void Loaded() override;

 private:
  void ShowHintHandler(std::string& hintStr, bool& canShow, THintInfo& info);

  TskHintKind fHintKind{*this};
  std::unique_ptr<TBitmap> fWorkBitmap;
  TskHintsPredefinitions fPredefinitions = shEllipse;
  std::string fSkinSection = "HINT";
  bool fUseSkinData = false;
  bool fHTMLMode = false;
  int fPauseHide = 5000;
  bool fAnimated = true;
  TskMousePosition fDefaultMousePos = mpLeftTop;
};

// The manager whose hint windows are in use; none for the plain and the suppressed style.
extern TskHintManager* ActiveHintManager;

// Makes the hint manager's class known to the form-data reader (idempotent).
void RegisterHintClasses();
