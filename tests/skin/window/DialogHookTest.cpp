// The default manager's hook skins framework forms that have no frame provider of their own.
#include <algorithm>

#include "framework/Dialogs.h"
#include "tests/skin/window/ProviderFixture.h"
#include "skin/store/SkinCommand.h"
#include "skin/window/TvkProvider.h"

namespace {

int FrameProvidersOf(TCustomForm* form) {
  int count = 0;
  for (int i = 0; i < form->ComponentCount(); ++i)
    count += dynamic_cast<TskSkinProvider*>(form->Components(i)) != nullptr ? 1 : 0;
  return count;
}

int RecordsFor(HWND window) {
  const auto& list = DialogProviders();
  return static_cast<int>(std::count_if(list.begin(), list.end(), [window](TvkProvider* p) {
    return p != nullptr && p->DialogHandle == window;
  }));
}

int LiveRecords() {
  const auto& list = DialogProviders();
  return static_cast<int>(
      std::count_if(list.begin(), list.end(), [](TvkProvider* p) { return p != nullptr; }));
}

class DialogHookTest : public TskSkinProviderTest {
 protected:
  void SetUp() override {
    TskSkinProviderTest::SetUp();
    fOldHandler = SetSkinCbtHandler(&SkinDialogHook);
    fOldRelease = SetSkinHookWrapperRelease(&ReleaseDialogProviders);
    // The host carries the default manager with the program's own skin (the main window's
    // part); the hook is in place from the skin's announcement on.
    host = NewSkinnedForm(bsSizeable);
    ASSERT_EQ(DefaultManager, fManager);
    ASSERT_TRUE(fManager->HookInstalled());
  }
  void TearDown() override {
    TskSkinProviderTest::TearDown();
    EXPECT_EQ(LiveRecords(), 0) << "the manager's end frees every record";
    SetSkinCbtHandler(fOldHandler);
    SetSkinHookWrapperRelease(fOldRelease);
  }

  TCustomForm* ShowPlainForm(TCustomForm* form) {
    form->SetBounds(200, 150, 260, 140);
    form->Show();
    THeadlessScreen::ProcessPending();
    return form;
  }

  TCustomForm* host = nullptr;
  TskCbtHandler fOldHandler;
  TskHookWrapperRelease fOldRelease;
};

TEST_F(DialogHookTest, PlainFormGetsOneProviderAtItsFirstActivation) {
  TCustomForm* plain = fApp->CreateForm<TForm>();
  plain->SetCaption("Update");
  ASSERT_EQ(FrameProvidersOf(plain), 0);
  ShowPlainForm(plain);

  ASSERT_EQ(FrameProvidersOf(plain), 1);
  TskSkinProvider* provider = nullptr;
  for (int i = 0; i < plain->ComponentCount() && !provider; ++i)
    provider = dynamic_cast<TskSkinProvider*>(plain->Components(i));
  EXPECT_EQ(provider->Form(), plain);
  EXPECT_FALSE(provider->MakeSkinMenu()) << "no list of skins in the window menu";
  EXPECT_TRUE(IsSkinnedWindow(plain->Handle()));
  EXPECT_GT(provider->FullCompositions(), 0u) << "the frame is painted from the skin";
  EXPECT_EQ(RecordsFor(plain->Handle()), 1);

  // Activated again (after another window): nothing more is attached.
  host->Show();
  THeadlessScreen::ProcessPending();
  SetActiveWindow(plain->Handle());
  THeadlessScreen::ProcessPending();
  EXPECT_EQ(GetActiveWindow(), plain->Handle());
  EXPECT_EQ(FrameProvidersOf(plain), 1);
  EXPECT_EQ(RecordsFor(plain->Handle()), 1);
  // The host carries its own provider: the hook left it alone.
  EXPECT_EQ(FrameProvidersOf(host), 1);
  EXPECT_EQ(RecordsFor(host->Handle()), 0);
}

TEST_F(DialogHookTest, RulesAndTagDecideWhichFormsAreSkinned) {
  struct Case {
    const char* name;
    bool messageForm;
    std::intptr_t tag;
    TvkSkinningRules rules;
    bool skinned;
  };
  const Case cases[] = {
      {"plain form, default rules", false, 0, srStdForms | srStdDialogs | srThirdParty, true},
      {"plain form without srStdForms", false, 0, srStdDialogs, false},
      {"plain form with Tag -98", false, -98, srStdForms | srStdDialogs, false},
      {"plain form with another Tag", false, -97, srStdForms, true},
      {"message form, srStdDialogs", true, 0, srStdDialogs, true},
      {"message form without srStdDialogs", true, 0, srStdForms, false},
      {"message form with Tag -98", true, -98, srStdDialogs, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fManager->SetSkinningRules(c.rules);
    TCustomForm* form = c.messageForm
                            ? static_cast<TCustomForm*>(CreateMessageDialog("Text", mtError, mbOK))
                            : fApp->CreateForm<TForm>();
    form->SetTag(c.tag);
    ShowPlainForm(form);
    EXPECT_EQ(FrameProvidersOf(form), c.skinned ? 1 : 0);
    EXPECT_EQ(IsSkinnedWindow(form->Handle()), c.skinned);
    // A refused form is examined again at its next activation, once the rules allow it.
    delete form;
  }
}

TEST_F(DialogHookTest, DestroyingTheFormEmptiesItsSlotAndRemovingTheSkinReleasesTheRest) {
  TCustomForm* first = ShowPlainForm(fApp->CreateForm<TForm>());
  TCustomForm* second = ShowPlainForm(fApp->CreateForm<TForm>());
  ASSERT_EQ(LiveRecords(), 2);
  const HWND firstWindow = first->Handle();
  delete first;
  EXPECT_EQ(RecordsFor(firstWindow), 0);
  EXPECT_EQ(LiveRecords(), 1);

  // The skin goes: the hook is removed and its records with it; the form keeps its provider,
  // which follows the manager by itself.
  fManager->SetActive(false);
  EXPECT_FALSE(fManager->HookInstalled());
  EXPECT_EQ(LiveRecords(), 0);
  EXPECT_EQ(FrameProvidersOf(second), 1);
  TCustomForm* later = ShowPlainForm(fApp->CreateForm<TForm>());
  EXPECT_EQ(FrameProvidersOf(later), 0) << "no hook, no skinning from outside";
}

TEST_F(DialogHookTest, ModalFormIsSkinnedInsideItsOwnLoop) {
  TCustomForm* modal = fApp->CreateForm<TForm>();
  modal->SetBounds(220, 160, 240, 120);
  bool skinnedWhileModal = false;
  modal->OnActivate = [&](TObject*) {
    skinnedWhileModal = IsSkinnedWindow(modal->Handle());
    // Ends the loop through its queue (the close box's way).
    PostMessage(modal->Handle(), WM_CLOSE, 0, 0);
  };
  EXPECT_EQ(modal->ShowModal(), mrCancel);
  EXPECT_TRUE(skinnedWhileModal);
  EXPECT_EQ(FrameProvidersOf(modal), 1);
}

}  // namespace
