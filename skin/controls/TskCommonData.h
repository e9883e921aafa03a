// The skin binding every skinned control publishes as SkinData: the skin section it paints
// from and whether its own colour and font colour override the section's. The painting that
// uses the binding (section lookup in the manager's tables, the cached image) arrives with the
// skin manager; until then the controls draw as the framework's controls they extend.
#pragma once

#include <string>

#include "framework/Classes.h"

// Control kinds of the engine's own controls (the default section follows from the kind).
inline constexpr unsigned kControlTypeEdit = 3;
inline constexpr unsigned kControlTypeGroupBox = 74;
inline constexpr unsigned kControlTypeButton = 93;
inline constexpr unsigned kControlTypeStatusBar = 151;
inline constexpr unsigned kControlTypeGauge = 161;

class TskCommonData : public TPersistent {
  P1_DECLARE_CLASS()

 public:
  // owner: the control (or provider) that publishes this binding; controlType: its kind.
  TskCommonData(TPersistent* owner, unsigned controlType);

  // The section name, kept in upper case.
  const std::string& SkinSection() const { return fSkinSection; }
  void SetSkinSection(const std::string& section);
  bool CustomColor() const { return fCustomColor; }
  void SetCustomColor(bool on) { fCustomColor = on; }
  bool CustomFont() const { return fCustomFont; }
  void SetCustomFont(bool on) { fCustomFont = on; }
  unsigned ControlType() const { return fControlType; }

  // The section used when SkinSection is empty: the default of the control kind, or the
  // owner's class name for kinds without one.
  std::string DefaultSection() const;
  // SkinSection, or DefaultSection() when it is empty.
  std::string EffectiveSection() const;

  TPersistent* GetOwner() const override { return fOwner; }
  void Assign(const TPersistent& source) override;

 private:
  TPersistent* fOwner;
  unsigned fControlType;
  std::string fSkinSection;
  bool fCustomColor = false;
  bool fCustomFont = false;
};

// The default section of a control kind ("" for kinds without one).
std::string DefaultSectionOfType(unsigned controlType);
