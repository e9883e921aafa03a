// The life of a program as its entry runs it: initialise, create the main form and a hidden
// second form, run the loop; the main form's OnShow shows the second one modally before the
// main form is visible; every activation runs OnActivate; the close box ends the program.
#include <string>
#include <vector>

#include "FrameworkFixture.h"
#include "framework/StdCtrls.h"

namespace {

using TLog = std::vector<std::string>;
TLog* gLog = nullptr;

class TMain : public TForm {
 public:
  explicit TMain(TComponent* owner) : TForm(owner) {
    SetBounds(100, 100, 300, 200);
    OnCreate = [](TObject*) { gLog->push_back("main create"); };
    OnShow = [this](TObject*) {
      gLog->push_back(IsWindowVisible(Handle()) ? "main show (visible)" : "main show (hidden)");
      if (second)
        gLog->push_back("second modal " + std::to_string(second->ShowModal()));
    };
    OnActivate = [](TObject*) { gLog->push_back("main activate"); };
    OnCloseQuery = [](TObject*, bool& canClose) { gLog->push_back("main close query"); };
    OnClose = [](TObject*, TCloseAction&) { gLog->push_back("main close"); };
  }
  TForm* second = nullptr;
};

class TSecond : public TForm {
 public:
  explicit TSecond(TComponent* owner) : TForm(owner) {
    SetBounds(150, 150, 200, 120);
    OnCreate = [](TObject*) { gLog->push_back("second create"); };
    OnShow = [](TObject*) {
      gLog->push_back(IsWindowVisible(Application->MainForm()->Handle())
                          ? "second show, main visible"
                          : "second show, main hidden");
    };
    OnClose = [](TObject*, TCloseAction&) { gLog->push_back("second close"); };
  }
};

TEST_F(FrameworkTest, TheProgramRunsItsFormsInTheOrderOfItsEntry) {
  TLog log;
  gLog = &log;
  fApp->Initialize();
  TMain* main = fApp->CreateForm<TMain>();
  TSecond* second = fApp->CreateForm<TSecond>();
  EXPECT_EQ(fApp->MainForm(), main);  // the first one created
  EXPECT_FALSE(second->Visible());

  // The user: Escape in the modal window, then switch away and back, then the close box.
  Screen().KeyPress(VK_ESCAPE);
  Screen().Run([&] {
    log.push_back("-- switch away");
    SetActiveWindow(fApp->Handle());
    SetActiveWindow(main->Handle());
  });
  Screen().Run([&] {
    const TPoint box = CloseBox(*main);
    Screen().Click(box.X, box.Y);
  });
  main->second = second;
  fApp->Run();
  gLog = nullptr;

  EXPECT_EQ(log,
            (TLog{"main create", "second create", "main show (hidden)", "second show, main hidden",
                  "second close", "second modal 2", "main activate", "-- switch away",
                  "main activate", "main close query", "main close"}));
  EXPECT_TRUE(fApp->Terminated());
}

// ProcessMessages handles everything waiting and returns; HandleMessage exactly one message.
TEST_F(FrameworkTest, ProcessMessagesDrainsTheQueueAndHandleMessageTakesOne) {
  std::vector<int> seen;
  fApp->HookMainWindow(
      [&](TMessage& m) {
        if (m.Msg >= WM_USER && m.Msg < WM_USER + 10) {
          seen.push_back(static_cast<int>(m.Msg - WM_USER));
          return true;
        }
        return false;
      },
      this);
  for (int i = 0; i < 3; ++i)
    PostMessage(fApp->Handle(), WM_USER + i, 0, 0);
  fApp->HandleMessage();
  EXPECT_EQ(seen, (std::vector<int>{0}));
  fApp->ProcessMessages();
  EXPECT_EQ(seen, (std::vector<int>{0, 1, 2}));
  fApp->ProcessMessages();  // nothing waiting: returns at once
  EXPECT_EQ(seen.size(), 3u);
  fApp->UnhookMainWindow(this);
}

}  // namespace
