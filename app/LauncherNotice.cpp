// The launcher notice of the running program: a warning message box of the application. Apart
// from app/PlayerControl.cpp, whose process and shell declarations the framework's collide with.
#include "app/PlayerControl.h"
#include "framework/Forms.h"

TLauncherNotice& LauncherNotice() {
  static TLauncherNotice notice([](const std::string& text) {
    if (Application)
      Application->MessageBox(text, Application->Title(), MB_OK | MB_ICONWARNING);
  });
  return notice;
}
