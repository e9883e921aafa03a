// The skin library's windowless labels: TskCustomLabel (transparent by default, with an
// optional skin section painted behind its text), TskLabel (takes the skin's text colour unless
// UseSkinColor is off), TskEditLabel (the TskLabel an edit's bound label creates) and TskLabelFX
// (text over a blurred glow or shadow, in a colour chosen by its Kind).
//
// Under the default manager's active skin a label's font colour follows the skin: the skin's
// global font colour, or the font colour of the label's own SkinSection. Disabled labels mix
// their font colour with the parent's background. Removing the skin gives the window-text
// colour back.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/StdCtrls.h"
#include "framework/TBitmap.h"

class TskSkinManager;
class TskBoundLabel;

class TskCustomLabel : public TCustomLabel {
  P1_DECLARE_CLASS()

 public:
  explicit TskCustomLabel(TComponent* owner);
  // The section painted behind the text; empty paints none.
  const std::string& SkinSection() const { return fSkinSection; }
  void SetSkinSection(const std::string& section);
  // The font the label draws with: under the default manager's active skin its colour
  // becomes the skin's global font colour, when the skin has one.
  virtual TFont& GetFont();
  // The index of SkinSection in the default manager's active skin; -1 when it has none.
  int SkinSectionIndex() const;
  void Invalidate() override;
  void WndProc(TMessage& message) override;

 protected:
  void Paint() override;
  void DoDrawText(TRect& rect, UINT flags) override;
  // The caption as drawn: in calculate mode an empty caption or a lone "&" measures as " ".
  std::string DrawnCaption(UINT flags) const;
  // The flags plus DT_NOPREFIX without accelerator characters, adjusted for right-to-left.
  UINT DrawnFlags(UINT flags) const;
  // The colour of what lies under the label, as the parent answers CMD_GET_BG_COLOR (the
  // parent's own colour when it does not answer).
  TColor ParentBackgroundColor() const;
  // CMD_SKIN_REMOVE of the default manager; true when the message is not to be passed on.
  virtual bool SkinRemoved();

 private:
  // SkinSection over the whole label, see-through against the parent's cached image.
  void PaintSectionBehind();

  std::string fSkinSection;
};

class TskLabel : public TskCustomLabel {
  P1_DECLARE_CLASS()

 public:
  explicit TskLabel(TComponent* owner);
  // When off, the label keeps its own font colour under any skin and after its removal.
  bool UseSkinColor() const { return fUseSkinColor; }
  void SetUseSkinColor(bool on);
  TFont& GetFont() override;

 protected:
  bool SkinRemoved() override;

 private:
  bool fUseSkinColor = true;
};

// The caption label of an edit's TskBoundLabel; freeing it makes the bound label inactive.
class TskEditLabel : public TskLabel {
  P1_DECLARE_CLASS()

 public:
  TskEditLabel(TComponent* owner, TskBoundLabel* boundLabel);
  ~TskEditLabel() override;
  TskBoundLabel* BoundLabel() const { return fBoundLabel; }
  // The bound label lets go of the label it is freeing itself.
  void ReleaseBoundLabel() { fBoundLabel = nullptr; }

 private:
  TskBoundLabel* fBoundLabel;
};

enum TskShadowMode { smNone, smCustom, smSkin1 };
enum TskKindType { ktStandard, ktCustom, ktSkin };

class TskLabelFX;

// The glow or shadow of a TskLabelFX; every change of a value repaints the label.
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

  // When set, the effect image is reused until the label is invalidated.
  bool Buffered = false;
  // The effect colour's bytes as painted: kept by SetColor, and by every paint in smSkin1.
  TColor StoredColor() const { return RGB(fRed, fGreen, fBlue); }
  void StoreColor(TColor color);

 private:
  TskLabelFX& fLabel;
  TskShadowMode fMode = smSkin1;
  TColor fColor = 0;
  int fBlurCount = 4;
  int fDistance = 1;
  std::uint8_t fRed = 0, fGreen = 0, fBlue = 0;
};

// Where the text colour of a TskLabelFX comes from: the label's Color (ktStandard), Color
// (ktCustom), or the skin's GLOBALINFO left contour colour (ktSkin, Color without one).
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

// The effect values a TskLabelFX paints with.
struct TskEffect {
  TColor Color = 0;  // clNone: no effect
  int BlurCount = 0;
  int Distance = 0;
};

class TskLabelFX : public TskCustomLabel {
  P1_DECLARE_CLASS()

 public:
  explicit TskLabelFX(TComponent* owner);
  TskShadow& Shadow() { return fShadow; }
  TskKind& Kind() { return fKind; }
  void Invalidate() override;

  // The values the next paint uses: the component's (smCustom), or in smSkin1 the skin's
  // SHADOW1 values when the active default skin has a SHADOW1BLUR, else the component's.
  TskEffect EffectValues() const;
  // The colour the text is drawn in, by Kind.
  TColor TextColor() const;
  // The composed effect image (32 bits) and the blur grid; how far the effect reaches beyond
  // the text, as the last measurement left it (for auto-size).
  const TBitmap& Mask() const { return fMask; }
  const std::vector<std::uint8_t>& MaskBits() const { return fMaskBits; }
  bool NeedInvalidate() const { return fNeedInvalidate; }
  int OffsTopLeft() const { return fOffsTopLeft; }
  int OffsRightBottom() const { return fOffsRightBottom; }

 protected:
  void DoDrawText(TRect& rect, UINT flags) override;

 private:
  void RebuildEffect(const TRect& rect, UINT flags, const std::string& text,
                     const TskEffect& effect);

  TskShadow fShadow{*this};
  TskKind fKind{*this};
  TBitmap fMask{0, 0, pf32bit};
  std::vector<std::uint8_t> fMaskBits;
  bool fNeedInvalidate = true;
  int fOffsTopLeft = 0;
  int fOffsRightBottom = 0;
};

// The default manager when its skin is loaded and announced; null otherwise.
TskSkinManager* ActiveDefaultManager();
