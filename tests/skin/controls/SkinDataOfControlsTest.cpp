// The skin data the engine's controls carry: kind, default section and cache of each, and a new
// skin reaching the controls inside a group box and a status bar.
#include <gtest/gtest.h>

#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/controls/TskButton.h"
#include "skin/controls/TskEdit.h"
#include "skin/controls/TskGauge.h"
#include "skin/controls/TskGroupBox.h"
#include "skin/controls/TskStatusBar.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace {

class SkinDataOfControlsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fForm = fApp->CreateForm<TForm>();
    fManager = new TskSkinManager(fForm);
    fManager->Tables().SkinData().Loaded = true;
    for (const char* name : {"GROUPBOX", "EDIT", "BUTTON", "GAUGE", "STATUSBAR"}) {
      TskGeneralData g;
      g.SectionName = name;
      fManager->Tables().GeneralData().push_back(g);
    }
  }
  void TearDown() override {
    delete fApp;
    WindowManager().Reset();
  }
  TApplication* fApp = nullptr;
  TForm* fForm = nullptr;
  TskSkinManager* fManager = nullptr;
};

TEST_F(SkinDataOfControlsTest, EveryControlIsBoundToTheSectionOfItsKind) {
  struct Case {
    TskCommonData* data;
    unsigned type;
    const char* section;
    bool cache;
  };
  auto* box = new TskGroupBox(fForm);
  auto* edit = new TskEdit(fForm);
  auto* button = new TskButton(fForm);
  auto* gauge = new TskGauge(fForm);
  auto* bar = new TskStatusBar(fForm);
  for (const Case& c :
       {Case{&box->SkinData(), 74, "GROUPBOX", true}, Case{&edit->SkinData(), 3, "EDIT", true},
        Case{&button->SkinData(), 93, "BUTTON", true},
        Case{&gauge->SkinData(), 161, "GAUGE", false},
        Case{&bar->SkinData(), 151, "STATUSBAR", true}}) {
    EXPECT_EQ(c.data->ControlType(), c.type) << c.section;
    EXPECT_EQ(c.data->SkinSection(), c.section);
    EXPECT_EQ(c.data->SkinIndex, fManager->FindSection(c.section)) << c.section;
    EXPECT_EQ(c.data->CacheBmp() != nullptr, c.cache) << c.section;
  }
  // Neither the gauge nor the status bar ever takes the mouse-over state; the button does.
  for (TControl* c : std::vector<TControl*>{gauge, bar, button}) {
    c->SetParent(fForm);
    c->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(c));
  }
  EXPECT_FALSE(gauge->SkinData().MouseAbove);
  EXPECT_FALSE(bar->SkinData().MouseAbove);
  EXPECT_TRUE(button->SkinData().MouseAbove);
}

TEST_F(SkinDataOfControlsTest, ANewSkinReachesTheControlsInsideContainers) {
  auto* box = new TskGroupBox(fForm);
  box->SetParent(fForm);
  auto* edit = new TskEdit(fForm);
  edit->SetParent(box);
  auto* bar = new TskStatusBar(fForm);
  bar->SetParent(fForm);
  auto* gauge = new TskGauge(fForm);
  gauge->SetParent(bar);
  fForm->Show();
  // The new skin puts EDIT and GAUGE at other places.
  fManager->Tables().GeneralData().insert(fManager->Tables().GeneralData().begin(), 2,
                                          TskGeneralData{});
  BroadcastToForms(CMD_SKIN_NEW, 0, reinterpret_cast<LPARAM>(fManager));
  EXPECT_EQ(edit->SkinData().SkinIndex, fManager->FindSection("EDIT"));
  EXPECT_EQ(gauge->SkinData().SkinIndex, fManager->FindSection("GAUGE"));
  EXPECT_EQ(box->SkinData().SkinIndex, fManager->FindSection("GROUPBOX"));
  BroadcastToForms(CMD_SKIN_REMOVE, 0, reinterpret_cast<LPARAM>(fManager));
  EXPECT_EQ(edit->SkinData().SkinIndex, -1);
  EXPECT_EQ(gauge->SkinData().SkinIndex, -1);
  // A skinned edit gets the window colours back when the skin goes.
  EXPECT_EQ(edit->Color(), clWindow);
}

}  // namespace
