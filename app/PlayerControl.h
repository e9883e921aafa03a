// Control of the external player: terminating every running player process by executable name,
// and starting the player on the playlist through the shell.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// The name every player process is terminated by, and the name the player is started as.
inline constexpr char kPlayerTerminateName[] = "Strob.exe";
inline constexpr char kPlayerLaunchName[] = "strob.exe";

// Whether a process snapshot's executable field names the program `name`. Letter case of ASCII
// letters is ignored. The field matches when it equals name as a whole, or when its file-name
// part (the text after its last "\", "/" or ":") does. A name with a prefix or a further
// extension ("xStrob.exe", "Strob.exe.bak") does not match.
//
// Port rule: programs here carry no ".exe". The shell starts "strob.exe" as the program "strob"
// when only that exists, so a name ending in ".exe" also matches a field (or file-name part)
// equal to the name without ".exe": "Strob.exe" matches a process "strob", which is what the
// launched player is called here.
bool ExecutableNameMatches(const std::string& exeField, const std::string& name);

// Terminates every process of the caller's own user (the same real user id) whose executable
// matches name (ExecutableNameMatches), walking a snapshot of all processes. Other users'
// processes are never touched, even for the superuser. A process that cannot be opened is
// passed over; nothing is reported, and nothing waits for the processes to end.
void KillTask(const std::string& name);

// Starts "strob.exe" through the shell (no verb, no working directory, SW_SHOWNORMAL) with
// playlistPath as its parameters, unquoted: a path with blanks reaches the player as several
// arguments, which the player launcher joins again. owner is the main window's handle value.
// Returns the shell's result (above 32 on success); the caller does not check it.
//
// Added here: when the shell cannot start the launcher, the user is told so once per run in a
// message box (LauncherNotice()). Nothing else changes: the caller goes on as before.
int StartPlayer(std::uintptr_t owner, const std::string& playlistPath);

// Tells the user, once, that the player launcher could not be started: without it a zap shows
// no picture and nothing else would say why.
class TLauncherNotice {
 public:
  using TShow = std::function<void(const std::string& text)>;
  explicit TLauncherNotice(TShow show) : fShow(std::move(show)) {}

  // Called with the shell's result of every start of the launcher: the first failed one (32 or
  // below) shows the message; later ones, failed or not, show nothing.
  void AfterStart(int shellResult);

 private:
  TShow fShow;
  bool fShown = false;
};

// What the message says for the shell's result: which program is missing and how to install it.
std::string LauncherNoticeText(int shellResult);

// The notice of this run, shown as a warning message box of the application.
TLauncherNotice& LauncherNotice();
