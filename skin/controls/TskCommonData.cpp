/*
 * Holds a control's skin settings (section name and the custom colour and custom font flags) as a
 * published persistent object, and works out the section the control uses. A section read from
 * form data is stored upper-cased. Without one, the section comes from the control type code, and
 * failing that from the owner's class name.
 */
#include "skin/controls/TskCommonData.h"

#include <cctype>

#include "framework/FormReader.h"

const TClassInfo& TskCommonData::StaticClassInfo() {
  static const TClassInfo info = [] {
    TClassInfo i("TskCommonData", &TPersistent::StaticClassInfo());
    publish::Str(i, "SkinSection", &TskCommonData::SetSkinSection);
    publish::Bool(i, "CustomColor", &TskCommonData::SetCustomColor);
    publish::Bool(i, "CustomFont", &TskCommonData::SetCustomFont);
    return i;
  }();
  return info;
}

TskCommonData::TskCommonData(TPersistent* owner, unsigned controlType)
    : fOwner(owner), fControlType(controlType) {}

// For example, "button" becomes "BUTTON", matching the upper-case names that DefaultSectionOfType
// returns.
void TskCommonData::SetSkinSection(const std::string& section) {
  std::string upper = section;
  for (char& c : upper)
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  fSkinSection = upper;
}

// An unmapped type code gives the owner's class name, and with no owner the result stays empty.
std::string TskCommonData::DefaultSection() const {
  std::string section = DefaultSectionOfType(fControlType);
  if (section.empty() && fOwner)
    section = fOwner->ClassName();
  return section;
}

std::string TskCommonData::EffectiveSection() const {
  return fSkinSection.empty() ? DefaultSection() : fSkinSection;
}

// Copies the three published settings only; any other kind of source goes to TPersistent::Assign.
void TskCommonData::Assign(const TPersistent& source) {
  if (const auto* other = dynamic_cast<const TskCommonData*>(&source)) {
    fSkinSection = other->fSkinSection;
    fCustomColor = other->fCustomColor;
    fCustomFont = other->fCustomFont;
    return;
  }
  TPersistent::Assign(source);
}

// For example, 5 lies in 2..8 and gives "EDIT", 93 gives "BUTTON", and a code that is in no set
// gives "".
std::string DefaultSectionOfType(unsigned t) {
  auto in = [t](unsigned from, unsigned to) { return t >= from && t <= to; };
  if (in(2, 8) || t == 10 || t == 41 || t == 76 || t == 78 || t == 83 || t == 84 || t == 96 ||
      t == 97 || t == 131 || t == 140 || t == 227)
    return "EDIT";
  if (in(11, 18) || t == 81 || t == 82)
    return "COMBOBOX";
  switch (t) {
    case 19:
      return "BAR";
    case 20:
      return "BARTITLE";
    case 32:
    case 152:
      return "CHECKBOX";
    case 33:
      return "RADIOBUTTON";
    case 51:
    case 59:
    case 68:
    case 73:
      return "PANEL";
    case 52:
    case 58:
      return "PANEL_LOW";
    case 53:
    case 54:
    case 60:
      return "TOOLBAR";
    case 56:
      return "DRAGBAR";
    case 57:
      return "TABSHEET";
    case 74:
    case 226:
      return "GROUPBOX";
    case 75:
      return "SPLITTER";
    case 92:
    case 95:
      return "SPEEDBUTTON";
    case 93:
    case 94:
      return "BUTTON";
    case 98:
      return "TOOLBUTTON";
    case 141:
    case 143:
      return "PAGECONTROL";
    case 151:
      return "STATUSBAR";
    case 161:
      return "GAUGE";
    case 165:
      return "TRACKBAR";
    default:
      return "";
  }
}
