// The headless presenter: a virtual screen in memory that composes the top-level surfaces in
// z-order (alpha for layered windows), with calls that inject mouse and keyboard input and read
// the screen back. Input calls queue raw events; they turn into messages when a message loop
// (the caller's, or a modal loop of the layer) fetches them, exactly as real input would.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/Dib.h"
#include "platform/Presenter.h"

class THeadlessScreen : public TPresenter {
 public:
  THeadlessScreen(int width = 1024, int height = 768);

  TRect ScreenRect() const override { return {0, 0, fWidth, fHeight}; }
  TRect WorkArea() const override { return fWorkArea; }
  // Layered windows are shown with their alpha unless switched off, which stands for a desktop
  // without a compositor (callers then take their paths without layered windows).
  bool LayeredWindowsAvailable() const override { return fLayered; }
  void SetLayeredWindowsAvailable(bool on) { fLayered = on; }
  void SetWorkArea(const TRect& area) { fWorkArea = area; }
  void TopLevelChanged(HWND topLevel) override;
  void SurfaceDamaged(HWND topLevel, const TRect& windowRect) override;
  void Wait(std::optional<TClock::time_point> deadline) override;
  void Wake() override;
  TDib Capture() override;
  TDib* ScreenBuffer() override;

  // Reads back one screen pixel as 0x00BBGGRR.
  TColor PixelAt(int x, int y);
  // Writes the screen as a PNG file.
  void SaveScreenPng(const std::string& path);

  // Queued input. Buttons are VK_LBUTTON, VK_RBUTTON or VK_MBUTTON.
  void MouseMove(int x, int y);
  void ButtonDown(int x, int y, int button = VK_LBUTTON);
  void ButtonUp(int x, int y, int button = VK_LBUTTON);
  void Click(int x, int y, int button = VK_LBUTTON);
  void DoubleClick(int x, int y);
  // Press at `from`, move in `steps` even steps to `to`, release.
  void Drag(TPoint from, TPoint to, int steps = 4);
  void Wheel(int x, int y, int delta);
  // A key press; `character` is the byte it types (0 for none).
  void KeyDown(int virtualKey, char character = 0);
  void KeyUp(int virtualKey);
  void KeyPress(int virtualKey, char character = 0);
  // Types text byte by byte: letters, digits and punctuation with their virtual keys.
  void TypeText(const std::string& text);
  // The user switches to another program and back (queued like input): activation leaves
  // the program and returns to the window that had it.
  void SwitchToOtherProgram();
  void ReturnFromOtherProgram();
  // Runs on the user-interface thread when a loop reaches this point of the input, after the
  // windows waiting for WM_PAINT have painted: lets a test look at the screen while a modal
  // loop runs.
  void Run(std::function<void()> step);

  // Dispatches everything that is pending (posted messages, input, paints, due timers) and
  // returns when nothing is left.
  static void ProcessPending();

 private:
  // Composes the part of the screen that changed since the last composition.
  void Compose();
  void AddDirty(const TRect& screenRect);

  int fWidth;
  int fHeight;
  TRect fWorkArea;
  bool fLayered = true;
  TDib fScreen;
  TRect fDirty;  // screen area to compose again; empty when the buffer is up to date
  std::unordered_map<HWND, TRect> fPlaces;  // where each shown top-level window was composed
  std::mutex fWakeLock;
  std::condition_variable fWakeSignal;
  bool fWoken = false;
};

// The window manager's presenter when it is the headless screen, else null.
THeadlessScreen* HeadlessScreen();
