#include "skin/store/SkinFrameworkBridge.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/Forms.h"
#include "framework/StdCtrls.h"
#include "platform/WindowManager.h"

namespace {

using TLog = std::vector<std::string>;

// Records the skin commands it receives; a skinned one says so and passes each command on to
// its children, the way skinned controls do.
template <typename TBase>
class TRecording : public TBase {
 public:
  TRecording(TComponent* owner, TLog& log, std::string tag, bool skinned = true)
      : TBase(owner), fLog(log), fTag(tag), fSkinned(skinned) {}
  void WndProc(TMessage& m) override {
    if (m.Msg == SM_SKINCMD) {
      const int command = SkinCommandOf(m.WParam);
      if (command == CMD_IS_SKINNED) {
        m.Result = fSkinned ? 1 : 0;
        m.LParam = m.Result;
        return;
      }
      fLog.push_back(fTag + ":" + std::to_string(command));
      if (fSkinned && std::is_base_of_v<TWinControl, TBase>)
        BroadcastToChildren(this, {m.Msg, m.WParam, m.LParam, 0});
      m.Result = 0;
      return;
    }
    TBase::WndProc(m);
  }

 private:
  TLog& fLog;
  std::string fTag;
  bool fSkinned;
};

class SkinFrameworkBridgeTest : public ::testing::Test {
 protected:
  void SetUp() override { WindowManager().Reset(); }
  void TearDown() override { WindowManager().Reset(); }
};

// Once the application has initialised, a broadcast reaches every form and, through the
// framework's own child lists, windowless and windowed children alike; the direct-call and
// sent-message paths both go through the framework's WindowProc.
TEST_F(SkinFrameworkBridgeTest, SkinCommandsReachFrameworkControlsAfterInitialisation) {
  TLog log;
  auto application = std::make_unique<TApplication>(nullptr);
  auto* form = new TRecording<TForm>(application.get(), log, "form", false);
  auto* box = new TRecording<TGroupBox>(form, log, "box");
  box->SetParent(form);
  auto* label = new TRecording<TLabel>(form, log, "label");
  label->SetParent(box);
  auto* edit = new TEdit(form);  // an unskinned window: walked, never asked
  edit->SetParent(box);
  auto* inner = new TRecording<TLabel>(form, log, "inner");
  inner->SetParent(edit);

  // Before initialisation the engine sees no controls.
  EXPECT_FALSE(IsSkinnedControl(label));
  BroadcastToForms(CMD_SKIN_NEW, 0, 0);
  EXPECT_TRUE(log.empty());

  application->Initialize();
  EXPECT_TRUE(IsSkinnedControl(label));
  EXPECT_FALSE(IsSkinnedControl(edit));
  // A windowed control without a window answers 0 unasked.
  EXPECT_EQ(AskControl(box, CMD_GET_CAPTION_HEIGHT, 0), 0);
  EXPECT_FALSE(box->HandleAllocated());

  form->Show();
  application->ProcessMessages();
  ASSERT_TRUE(box->HandleAllocated());
  log.clear();
  BroadcastToForms(CMD_SKIN_NEW, 0, 0);
  EXPECT_EQ(log, (TLog{"form:1", "box:1", "label:1", "inner:1"}));

  // Gone with the application: the engine again sees nothing of the framework.
  application.reset();
  log.clear();
  TControl* none = nullptr;
  EXPECT_EQ(AskControl(none, CMD_IS_SKINNED, 0), 0);
}

// A form still being read counts as loading for the engine (it skips such forms); the
// application's components that are not forms are no forms.
TEST_F(SkinFrameworkBridgeTest, HooksReportLoadingFormsAndOnlyForms) {
  TApplication application(nullptr);
  application.Initialize();
  auto* form = new TForm(&application);
  new TTimer(&application);
  const TskFrameworkHooks hooks = FrameworkSkinHooks();
  ASSERT_EQ(hooks.componentCount(), 2);
  EXPECT_EQ(hooks.formAt(0), form);
  EXPECT_EQ(hooks.formAt(1), nullptr);
  EXPECT_EQ(hooks.formAt(2), nullptr);
  EXPECT_FALSE(hooks.isLoading(form));
  form->BeginLoading();
  EXPECT_TRUE(hooks.isLoading(form));
  EXPECT_FALSE(hooks.isMdiChild(form));
}

}  // namespace
