/*
 * Holds the main window's behaviour against the TMainWindowView interface. Form events check the
 * player library, load and save the receiver settings, and end the player. Connect decides between
 * Enigma 1 and Enigma 2 and points the receiver browser at that kind's page. Browser and timer
 * notices go to the Enigma 2 session while it is active; otherwise the Enigma 1 steps restart the
 * player and show the current channel. Player kill and start go through TPlayerOperations, which
 * System() binds to the program-wide KillTask and StartPlayer.
 */
#include "app/MainWindowLogic.h"

#include <exception>

#include "app/Enigma2Session.h"
#include "app/MainWindowView.h"
#include "app/PlayerControl.h"
#include "app/PlayerLibrary.h"
#include "app/Playlist.h"
#include "app/ReceiverUrl.h"
#include "app/SystemFolders.h"
#include "http/NetHTTP.h"

TPlayerOperations TPlayerOperations::System() {
  return {[](const std::string& name) { ::KillTask(name); },
          [](std::uintptr_t owner, const std::string& playlistPath) {
            return ::StartPlayer(owner, playlistPath);
          }};
}

// The session keeps references to fView and fPlayer, which are members of this object; this object
// also owns the session through fEnigma2.
TMainWindowLogic::TMainWindowLogic(TMainWindowView& view, std::string programDir,
                                   TPlayerOperations player)
    : fView(view),
      fProgramDir(std::move(programDir)),
      fSettings(fProgramDir),
      fPlayer(std::move(player)),
      fEnigma2(std::make_unique<TEnigma2Session>(fView, fPlayer)) {}

TMainWindowLogic::~TMainWindowLogic() = default;

bool TMainWindowLogic::Enigma2Connected() const {
  return fEnigma2->Active();
}

void TMainWindowLogic::FormCreate() {
  fView.SetProgramFilesText(GetProgramFilesFolder());
  fView.SetTempFolderText(GetTempFolder());
}

void TMainWindowLogic::FormShow() {
  // The library check runs first because it may set the status caption that GateConnect reads
  // below.
  const TLibraryCheck check = CheckPlayerLibrary(fView.ProgramFilesText());
  if (check.LabelCaption)
    fView.SetStatusCaption(*check.LabelCaption);
  if (check.PlayerExecutableFound)
    fView.RepaintWindow();
  if (!check.ErrorMessage.empty())
    fView.ShowErrorBox(check.ErrorMessage);

  const TReceiverSettings settings = fSettings.Load();
  fView.SetAddressText(settings.Address);
  fView.SetPasswordText(settings.Password);

  // Any exception from the gate or the windows it opens is reported in an error box rather than
  // leaving FormShow.
  try {
    const TConnectGate gate = GateConnect(fView.StatusCaption());
    fView.SetConnectEnabled(gate.ConnectEnabled);
    if (gate.ShowCross)
      fView.ShowLibraryCross();
    if (gate.ShowUpdateWindow)
      fView.ShowUpdateWindowModal();
  } catch (...) {
    fView.ShowErrorBox(ErrorReportText(std::current_exception()));
  }
}

void TMainWindowLogic::FormClose() {
  // The session is stopped before polling ends, so a request still waiting drops its answer
  // instead of restarting the player that is killed next.
  fEnigma2->Stop();
  fView.SetReceiverPolling(false);
  fPlayer.KillTask(kPlayerTerminateName);
  fSettings.Save({fView.AddressText(), fView.PasswordText()});
}

void TMainWindowLogic::Connect(const TProbe& probe) {
  // With no probe, no detection is made and the receiver is treated as Enigma 1.
  const TReceiverKind kind = probe
                                 ? fKinds.Detect(fView.PasswordText(), fView.AddressText(), probe)
                                 : TReceiverKind::Enigma1;
  // A new connect ends the one before, whichever kind it was.
  fEnigma2->Stop();
  fView.SetReceiverPolling(false);
  fView.ShowReceiverBrowser();
  fView.SetReceiverBrowserVisible(true);
  fView.SetReceiverBrowserSilent(true);
  const bool enigma2 = kind == TReceiverKind::Enigma2;
  // Only Enigma 1 gets the connect playlist here; an Enigma 2 session writes a playlist for each
  // service it plays.
  if (!enigma2)
    WriteConnectPlaylist(fView.PlaylistMemoLines());
  // The fields are read afresh at each step: a nested handler may have run in between.
  if (fView.AddressText().empty())
    fView.SetConnectEnabled(false);
  else
    fView.ProcessMessages();
  if (fView.PasswordText().empty())
    fView.SetConnectEnabled(false);
  else
    fView.ProcessMessages();
  // The session starts only after the pumps above, so notices handled during them still find it
  // stopped and do nothing.
  if (enigma2) {
    fEnigma2->Start();
    fView.SetReceiverPolling(true);
  }
  try {
    fView.SetReceiverBrowserSilent(true);
    // An Enigma 2 receiver's own page is opened; for Enigma 1 the zap page is opened.
    fView.NavigateReceiverBrowser(ReceiverUrl(fView.PasswordText(), fView.AddressText(),
                                              enigma2 ? kEnigma2PagePath : kZapPagePath));
  } catch (const std::exception& e) {
    fView.ShowErrorBox(e.what());
  }
}

void TMainWindowLogic::WriteConnectPlaylist(TStrings& memoLines) {
  WritePlaylist(memoLines, PlaylistPath(fView.TempFolderText()), fView.PasswordText(),
                fView.AddressText());
}

void TMainWindowLogic::RestartPlayer(std::uintptr_t owner) {
  fPlayer.KillTask(kPlayerTerminateName);
  fPlayer.StartPlayer(owner, PlaylistPath(fView.TempFolderText()));
}

void TMainWindowLogic::DocumentComplete(std::uintptr_t owner, const THttpGet& get, bool isPage) {
  // While the session is active, it handles every completed document, including non-page ones it
  // ignores.
  if (fEnigma2->Active()) {
    fEnigma2->DocumentComplete(owner, isPage, get);
    return;
  }
  // For Enigma 1, every completed document restarts the player from the connect playlist before
  // asking for the current channel.
  RestartPlayer(owner);
  fView.RepaintStatusLabel();
  const std::string reply =
      get(ReceiverUrl(fView.PasswordText(), fView.AddressText(), kCurrentChannelPath));
  // The reply is shown raw, prefixed with the same two blanks the Enigma 2 captions use.
  fView.SetStatusCaption("  " + reply);
}

void TMainWindowLogic::ResourceLoaded(std::uintptr_t owner, const std::string& url,
                                      const THttpGet& get) {
  // Forwarded unconditionally; the session itself ignores notices while inactive and any URL that
  // is not a zap.
  fEnigma2->ResourceLoaded(owner, url, get);
}

void TMainWindowLogic::PollReceiver(std::uintptr_t owner, const THttpGet& get) {
  fEnigma2->Poll(owner, get);
}

std::string TMainWindowLogic::StatusHint(const std::string& caption) const {
  return fEnigma2->HintFor(caption);
}

// Sets Basic credentials from the view's current fields at each challenge; handled is left as the
// client passed it.
void TMainWindowLogic::NetHTTP1Authorization(TNetHTTPRequest& request, bool& /*handled*/) {
  request.BasicAuthentication = true;
  request.Username = fView.AddressText();
  request.Password = fView.PasswordText();
}
