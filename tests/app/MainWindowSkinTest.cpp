// The main window's skin manager: creating Form1 from its form data loads the stored skin
// "Greenline (internal)" that the build put there and announces it to every form.
#include <gtest/gtest.h>

#include "app/TForm1.h"
#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/store/TskSkinManager.h"
#include "tests/skin/store/SkinManagerFixture.h"

namespace {

using skin_test::TCommandRecorder;

TEST(MainWindowSkinTest, CreatingTheMainWindowLoadsAndAnnouncesTheInternalSkin) {
  WindowManager().Reset();
  {
    TApplication application(nullptr);
    application.Initialize();
    // A form that exists before the main window hears the announcement like every other.
    auto* probe = new TForm(&application);
    auto* edit = new TCommandRecorder(probe, true);
    edit->SetParent(probe);

    application.CreateForm(Form1);
    TskSkinManager* m = Form1->skSkinManager1;
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(DefaultManager, m);
    EXPECT_TRUE(m->Active());
    EXPECT_EQ(m->SkinName(), "Greenline (internal)");
    EXPECT_EQ(m->SkinDirectory(), "c:\\Skins");
    EXPECT_TRUE(m->IsPacked()) << "no packed file or folder of the name: the stored container";
    EXPECT_EQ(m->SkinInfo(), "5.41");
    EXPECT_TRUE(m->SkinData().Loaded);
    EXPECT_GE(m->CachedIndexes().GlobalInfo, 0);
    EXPECT_GE(m->FindSection("FORM"), 0);
    EXPECT_TRUE(m->HookInstalled());
    EXPECT_EQ(m->MenuSupport().IcoLineSkin, "ICOLINE");
    EXPECT_EQ(m->ThirdLists(tpButtons), std::vector<std::string>{"TButton"});
    EXPECT_EQ(m->ThirdLists(tpEdits).at(1), "TMemo");

    ASSERT_FALSE(edit->Received.empty());
    EXPECT_EQ(edit->Received.front().command, CMD_SKIN_NEW);
    EXPECT_EQ(edit->Received.front().lParam, reinterpret_cast<LPARAM>(m));
  }
  EXPECT_EQ(DefaultManager, nullptr);
  WindowManager().Reset();
}

}  // namespace
