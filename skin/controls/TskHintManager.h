// The hint manager as a component that keeps the hint style the form data gives it: the preset,
// the skin section and the appearance (HintKind). Drawing hints in that style (the shaped hint
// windows, shadow, fading) arrives with the hint windows; until then the framework's plain hint
// window shows the hints.
#pragma once

#include "framework/Classes.h"
#include "framework/Graphics.h"
#include "framework/Picture.h"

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

class TskHintManager;

class TskHintKind : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TskHintKind(TskHintManager& manager) : fManager(manager) {}
  TPersistent* GetOwner() const override;

  TskHintStyle Style = hsEllipse;
  TColor Color = 0;
  TColor ColorBorderTop = 0;
  TColor ColorBorderBottom = 0;
  int BevelWidth = 1;
  int Radius = 20;
  int ExOffset = 32;
  int MarginH = 15;
  int MarginV = 10;
  int MaxWidth = 200;
  int Transparency = 0;
  int GradientPercent = 0;
  std::string GradientData;
  int TexturePercent = 0;
  std::string TextureFile;
  int Bevel = 0;
  bool ShadowEnabled = false;
  int ShadowOffset = 0;
  int ShadowBlur = 0;
  int ShadowTransparency = 0;

  TPicture& Texture() { return fTexture; }
  TFont& Font() { return fFont; }

 private:
  TskHintManager& fManager;
  TPicture fTexture;
  TFont fFont;
};

class TskHintManager : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TskHintManager(TComponent* owner);
  TskHintKind& HintKind() { return fHintKind; }
  TskHintsPredefinitions Predefinitions() const { return fPredefinitions; }
  void SetPredefinitions(TskHintsPredefinitions preset) { fPredefinitions = preset; }
  // The section used with UseSkinData; an empty one becomes "HINT" once the form is read.
  const std::string& SkinSection() const { return fSkinSection; }
  void SetSkinSection(const std::string& section) { fSkinSection = section; }
  bool UseSkinData() const { return fUseSkinData; }
  void SetUseSkinData(bool on) { fUseSkinData = on; }
  bool HTMLMode() const { return fHTMLMode; }
  void SetHTMLMode(bool on) { fHTMLMode = on; }
  // Milliseconds before a shown hint hides; becomes the application's hint hide pause.
  int PauseHide() const { return fPauseHide; }
  void SetPauseHide(int ms) { fPauseHide = ms; }
  bool Animated() const { return fAnimated; }
  void SetAnimated(bool on) { fAnimated = on; }

 protected:
  void Loaded() override;

 private:
  TskHintKind fHintKind{*this};
  TskHintsPredefinitions fPredefinitions = shEllipse;
  std::string fSkinSection = "HINT";
  bool fUseSkinData = false;
  bool fHTMLMode = false;
  int fPauseHide = 5000;
  bool fAnimated = true;
};
