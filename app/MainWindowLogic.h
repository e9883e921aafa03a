// The sequences behind the main window's handlers, in the order the window runs their steps, so
// that each handler is one call. The window is reached through TMainWindowView; the player
// operations can be replaced (tests record them instead of terminating processes).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "app/ReceiverKind.h"
#include "app/Settings.h"

class TMainWindowView;
class TEnigma2Session;
class TNetHTTPRequest;
class TStrings;

struct TPlayerOperations {
  std::function<void(const std::string& name)> KillTask;
  std::function<int(std::uintptr_t owner, const std::string& playlistPath)> StartPlayer;

  // KillTask and StartPlayer of app/PlayerControl.h.
  static TPlayerOperations System();
};

inline constexpr char kStartPageFileName[] = "main.htm";

class TMainWindowLogic {
 public:
  // programDir is the executable's folder with its trailing separator (ProgramDir).
  TMainWindowLogic(TMainWindowView& view, std::string programDir,
                   TPlayerOperations player = TPlayerOperations::System());
  ~TMainWindowLogic();

  const std::string& ProgramDir() const { return fProgramDir; }
  const TSettingsFile& Settings() const { return fSettings; }

  // FormCreate: the hidden fields get the Program Files and temporary folders.
  void FormCreate();

  // FormShow: the player-library check (its errors go to a message box with the error report
  // and the label keeps its caption), then the settings are loaded into the fields, then the
  // connect button is gated on the label; for any caption but the required one the cross is
  // shown and the update window runs modally before this returns. Errors of the gating are
  // reported in a message box too. Nothing escapes.
  void FormShow();

  // The local start page, ProgramDir + "main.htm", navigated to on every activation.
  std::string StartPagePath() const { return fProgramDir + kStartPageFileName; }

  // FormClose: terminates every player process, then saves the fields. A failed save escapes
  // (EIniFileException "Unable to write to " + path): the framework reports it and, since the
  // handler did not finish, the window stays open.
  void FormClose();

  // Button1Click: shows the receiver browser (Visible, then Silent), writes the playlist through
  // the memo, disables the connect button for an empty address and again for an empty password
  // (processing pending messages for a filled one), and navigates the receiver browser to the zap
  // page. A playlist that cannot be written escapes as EFCreateError and ends the connect there;
  // an error of the navigation is shown in a message box with its text.
  //
  // With a probe, the receiver's kind is settled first (TReceiverKinds): an Enigma 1 receiver
  // gets the steps above, unchanged. An Enigma 2 receiver gets the same layout, properties and
  // button gating, no playlist yet, its own web page ("/") in the receiver browser, and the
  // poll; its player starts when that page has completed (TEnigma2Session).
  using TProbe = TReceiverKinds::TAsk;
  void Connect(const TProbe& probe = {});
  // Connected to an Enigma 2 receiver.
  bool Enigma2Connected() const;

  // Step 3 of the connect: memoLines (Memo1's lines) get the playlist and are saved to
  // TempFolderText() + "lst.m3u". A failure escapes as EFCreateError.
  void WriteConnectPlaylist(TStrings& memoLines);

  // Steps 1-3 of a completed document: terminates every player process, then starts the player
  // on TempFolderText() + "lst.m3u". The shell's result is not checked.
  void RestartPlayer(std::uintptr_t owner);

  // web1DocumentComplete: restarts the player, repaints the status label, fetches the current
  // channel with get (the main window's HTTP client, given the receiver's "/channels/getcurrent"
  // URL) and shows two blanks + the reply as the label's caption. An error of get escapes: the
  // label keeps its caption and the started player keeps running. A request that a nested
  // completion's request superseded, or that the closing of the program abandoned, escapes as a
  // silent EAbort, which the browser control does not report.
  //
  // Connected to an Enigma 2 receiver, the page's completion runs TEnigma2Session's instead,
  // and the completions of its frames nothing.
  using THttpGet = std::function<std::string(const std::string& url)>;
  void DocumentComplete(std::uintptr_t owner, const THttpGet& get, bool isPage = true);

  // A request of the receiver browser's page ended (its zap requests on an Enigma 2 receiver).
  void ResourceLoaded(std::uintptr_t owner, const std::string& url, const THttpGet& get);
  // The Enigma 2 poll (SetReceiverPolling).
  void PollReceiver(std::uintptr_t owner, const THttpGet& get);
  // The status label's hint on a mouse move: the caption, or the programme of the Enigma 2
  // service it names.
  std::string StatusHint(const std::string& caption) const;

  // NetHTTP1Authorization, the main window client's OnAuthorization: Basic authentication on,
  // the address field's text as the user name and the password field's text as the password.
  // Handled stays as it is (false), so the client does not retry and raises the 401 error. The
  // client asks only for a 401 to a URL without a user name; every receiver URL has "root", so
  // for them a 401 is settled by the client alone and its page becomes the reply.
  void NetHTTP1Authorization(TNetHTTPRequest& request, bool& handled);

 private:
  TMainWindowView& fView;
  std::string fProgramDir;
  TSettingsFile fSettings;
  TPlayerOperations fPlayer;
  TReceiverKinds fKinds;
  std::unique_ptr<TEnigma2Session> fEnigma2;
};
