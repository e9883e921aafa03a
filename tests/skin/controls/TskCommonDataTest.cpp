/*
 * Checks that a control's skin data, built for an owner and a control type number, resolves its
 * effective section from the type, falls back to the owner's class name for a type with no section
 * of its own, and stores a set section upper-cased without changing the owner's section.
 */
#include "skin/controls/TskCommonData.h"

#include <gtest/gtest.h>

#include "skin/controls/TskSkinProvider.h"

namespace {

TEST(TskCommonDataTest, SectionsAreKeptInCapitalsAndFallBackToTheKindsDefault) {
  TskSkinProvider owner(nullptr);
  struct Case {
    unsigned type;
    const char* section;
  };
  // Type 9 expects the owner's class name instead of a section for its type.
  for (const Case& c : {Case{3, "EDIT"}, Case{227, "EDIT"}, Case{12, "COMBOBOX"},
                        Case{74, "GROUPBOX"}, Case{226, "GROUPBOX"}, Case{93, "BUTTON"},
                        Case{94, "BUTTON"}, Case{151, "STATUSBAR"}, Case{161, "GAUGE"},
                        Case{52, "PANEL_LOW"}, Case{165, "TRACKBAR"}, Case{9, "TskSkinProvider"}}) {
    TskCommonData data(&owner, c.type);
    EXPECT_EQ(data.EffectiveSection(), c.section) << c.type;
  }
  TskCommonData data(&owner, kControlTypeEdit);
  // The mixed-case name comes back upper-cased, and a section that has been set wins over the
  // type's default.
  data.SetSkinSection("Edit_Low");
  EXPECT_EQ(data.SkinSection(), "EDIT_LOW");
  EXPECT_EQ(data.EffectiveSection(), "EDIT_LOW");
  // The owner's own data keeps its section.
  EXPECT_EQ(owner.SkinData().SkinSection(), "FORM");
}

}  // namespace
