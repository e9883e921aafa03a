// A headless screen and application with a hint manager, and helpers to show hints directly.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "framework/Forms.h"
#include "platform/HeadlessScreen.h"
#include "platform/WindowManager.h"
#include "skin/hints/TskHintManager.h"
#include "skin/hints/TskHintWindows.h"
#include "skin/paint/BitmapFactory.h"

class HintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();
    fManager = new TskHintManager(fApp);
  }
  void TearDown() override {
    if (HeadlessScreen())
      HeadlessScreen()->SetLayeredWindowsAvailable(true);
    fOwned.reset();
    delete fApp;
    WindowManager().Reset();
  }
  // The comic look of the main window (without its texture).
  void MainWindowLook() {
    TskHintKind& k = fManager->HintKind();
    k.SetStyle(hsComics);
    k.Radius = 1;
    k.BevelWidth = 2;
    k.MarginV = 8;
    k.MaxWidth = 180;
    k.ExOffset = 32;
    k.MarginH = 15;
    k.GradientPercent = 20;
    k.GradientData = "16753188;16777215;99;0;0;16777215;16777215;0;0;0";
    k.Color = 16740776;
    k.ColorBorderTop = 8464397;
    k.ColorBorderBottom = clLime;
    k.Transparency = 0;
    k.SetShadowEnabled(true);
    k.ShadowOffset = 15;
    k.ShadowBlur = 13;
    k.ShadowTransparency = 0;
    k.Font().SetName("Segoe UI");
    k.Font().SetHeight(-12);
    k.Font().SetStyle(fsBold);
    k.Font().SetColor(clBlack);
  }
  // The framework's hint window for the current class, sized and shown for the text with its
  // anchor at p.
  TskCustomHintWindow* ShowAt(TPoint p, const std::string& text) {
    auto* w = dynamic_cast<TskCustomHintWindow*>(fApp->HintWindowClass(nullptr));
    EXPECT_NE(w, nullptr);
    fOwned.reset(w);
    const TRect size = w->CalcHintRect(0, text, nullptr);
    fManager->LastHintPos = p;
    w->ActivateHint(size.Offset(p.X, p.Y), text);
    THeadlessScreen::ProcessPending();
    return w;
  }

  TApplication* fApp = nullptr;
  TskHintManager* fManager = nullptr;
  std::unique_ptr<TskCustomHintWindow> fOwned;
};
