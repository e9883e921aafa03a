// The skin library's windowless labels: TskCustomLabel (transparent by default, with an
// optional skin section behind its text), TskLabel (takes the skin's text colour unless
// UseSkinColor is off) and TskLabelFX (text with a glow or shadow chosen by Shadow and Kind).
// Until skins are painted they draw as the framework's label; the effect settings are kept.
#pragma once

#include "framework/StdCtrls.h"

class TskCustomLabel : public TCustomLabel {
  P1_DECLARE_CLASS()

 public:
  explicit TskCustomLabel(TComponent* owner);
  // The section painted behind the text; empty paints none.
  const std::string& SkinSection() const { return fSkinSection; }
  void SetSkinSection(const std::string& section);

 private:
  std::string fSkinSection;
};

class TskLabel : public TskCustomLabel {
  P1_DECLARE_CLASS()

 public:
  explicit TskLabel(TComponent* owner);
  // When off, the label keeps its own font colour under any skin.
  bool UseSkinColor() const { return fUseSkinColor; }
  void SetUseSkinColor(bool on);

 private:
  bool fUseSkinColor = true;
};

enum TskShadowMode { smNone, smCustom, smSkin1 };
enum TskKindType { ktStandard, ktCustom, ktSkin };

class TskLabelFX;

// The glow or shadow of a TskLabelFX; every change repaints the label.
class TskShadow : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TskShadow(TskLabelFX& label) : fLabel(label) {}
  TskShadowMode Mode() const { return fMode; }
  void SetMode(TskShadowMode mode);
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  int BlurCount() const { return fBlurCount; }
  void SetBlurCount(int count);
  int Distance() const { return fDistance; }
  void SetDistance(int distance);
  TPersistent* GetOwner() const override;

 private:
  TskLabelFX& fLabel;
  TskShadowMode fMode = smSkin1;
  TColor fColor = 0;
  int fBlurCount = 4;
  int fDistance = 1;
};

// Where the text colour of a TskLabelFX comes from.
class TskKind : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  explicit TskKind(TskLabelFX& label) : fLabel(label) {}
  TskKindType KindType() const { return fKindType; }
  void SetKindType(TskKindType type);
  TColor Color() const { return fColor; }
  void SetColor(TColor color);
  TPersistent* GetOwner() const override;

 private:
  TskLabelFX& fLabel;
  TskKindType fKindType = ktSkin;
  TColor fColor = clWhite;
};

class TskLabelFX : public TskCustomLabel {
  P1_DECLARE_CLASS()

 public:
  explicit TskLabelFX(TComponent* owner);
  TskShadow& Shadow() { return fShadow; }
  TskKind& Kind() { return fKind; }

 private:
  TskShadow fShadow{*this};
  TskKind fKind{*this};
};
