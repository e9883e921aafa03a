// Building a main-window-sized form (25 controls) from form data: parsing and reading, and
// reading plus creating every window on the headless screen.
#include <benchmark/benchmark.h>

#include <string>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "framework/StdCtrls.h"

// Defined in bench/framework/BenchScreen.cpp, where it resets the window manager; it is declared
// here instead of through a header so that the window manager's headers stay out of this file.
void ResetBenchScreen();

namespace {

// Counts 25 controls: 6 label and edit pairs (12), 4 buttons, the group box with its memo and
// label (3), 3 images, the status bar, the timer and the extra label.
std::string FormText() {
  std::string t =
      "object Main: TForm\n  Left = 10\n  Top = 10\n  Caption = 'Receiver'\n  ClientWidth = 640\n"
      "  ClientHeight = 480\n  Font.Name = 'Arial'\n  Font.Height = -12\n  PixelsPerInch = 96\n";
  int top = 8;
  // Rows sit 28 apart, from Top 8 down to 148 for the sixth pair, which leaves them above the
  // group box at 200.
  for (int i = 0; i < 6; ++i, top += 28) {
    const std::string n = std::to_string(i);
    t += "  object Label" + n + ": TLabel\n    Left = 8\n    Top = " + std::to_string(top) +
         "\n    Caption = 'Field " + n + "'\n  end\n";
    t += "  object Edit" + n + ": TEdit\n    Left = 90\n    Top = " + std::to_string(top) +
         "\n    Width = 160\n    Height = 21\n    Text = 'value " + n + "'\n    TabOrder = " + n +
         "\n  end\n";
  }
  for (int i = 0; i < 4; ++i) {
    const std::string n = std::to_string(i);
    // Buttons land at Left 270, 360, 450 and 540; at Width 80 the last one ends at 620, inside
    // ClientWidth 640.
    t += "  object Button" + n + ": TButton\n    Left = " + std::to_string(270 + i * 90) +
         "\n    Top = 8\n    Width = 80\n    Height = 25\n    Caption = 'Action " + n +
         "'\n  end\n";
  }
  // The group box's text has no "end" of its own; the "end" at the close of the Note label's text
  // closes it, so Memo and Note are read as its children.
  t += "  object Group: TGroupBox\n    Left = 8\n    Top = 200\n    Width = 300\n    Height = 180\n"
       "    Caption = 'Log'\n";
  t += "    object Memo: TMemo\n      Left = 8\n      Top = 20\n      Width = 280\n      Height = "
       "150\n"
       "      Lines.Strings = ('one' 'two' 'three')\n    end\n";
  t += "    object Note: TLabel\n      Left = 8\n      Top = 4\n      Caption = 'Note'\n    end\n  "
       "end\n";
  for (int i = 0; i < 3; ++i) {
    const std::string n = std::to_string(i);
    t += "  object Image" + n + ": TImage\n    Left = " + std::to_string(330 + i * 40) +
         "\n    Top = 200\n    Width = 32\n    Height = 32\n    Transparent = True\n  end\n";
  }
  // The status bar's Panels is a collection with two items, and the second item sets no Text.
  t += "  object Status: TStatusBar\n    Panels = <\n      item\n        Width = 200\n        Text "
       "= 'Ready'\n"
       "      end\n      item\n        Width = 100\n      end>\n  end\n";
  t += "  object Clock: TTimer\n    Interval = 1000\n    Enabled = False\n  end\n";
  t += "  object Extra: TLabel\n    Left = 400\n    Top = 300\n    Caption = 'Version'\n  "
       "end\nend\n";
  return t;
}

// Times parsing and reading only, without window handles; the form is built and destroyed inside
// each iteration, so its teardown is counted too.
void BM_ReadForm(benchmark::State& state) {
  const std::string text = FormText();
  for (auto _ : state) {
    TForm form(nullptr);
    ReadComponentFromText(form, text);
    benchmark::DoNotOptimize(form.ComponentCount());
  }
}
BENCHMARK(BM_ReadForm)->Unit(benchmark::kMillisecond);

void BM_ReadFormAndCreateWindows(benchmark::State& state) {
  // Resets the headless screen before the application is made, so this benchmark starts from a
  // reset window manager.
  ResetBenchScreen();
  TApplication app(nullptr);
  const std::string text = FormText();
  for (auto _ : state) {
    TForm form(nullptr);
    ReadComponentFromText(form, text);
    // Creating the handles is the extra cost over BM_ReadForm; passing Handle() to DoNotOptimize
    // keeps that work from being dropped.
    form.HandleNeeded();
    benchmark::DoNotOptimize(form.Handle());
  }
}
BENCHMARK(BM_ReadFormAndCreateWindows)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
