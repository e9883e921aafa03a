#include "app/MainWindowLogic.h"

#include <exception>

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

TMainWindowLogic::TMainWindowLogic(TMainWindowView& view, std::string programDir,
                                   TPlayerOperations player)
    : fView(view),
      fProgramDir(std::move(programDir)),
      fSettings(fProgramDir),
      fPlayer(std::move(player)) {}

void TMainWindowLogic::FormCreate() {
  fView.SetProgramFilesText(GetProgramFilesFolder());
  fView.SetTempFolderText(GetTempFolder());
}

void TMainWindowLogic::FormShow() {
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
  fPlayer.KillTask(kPlayerTerminateName);
  fSettings.Save({fView.AddressText(), fView.PasswordText()});
}

void TMainWindowLogic::Connect() {
  fView.ShowReceiverBrowser();
  fView.SetReceiverBrowserVisible(true);
  fView.SetReceiverBrowserSilent(true);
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
  try {
    fView.SetReceiverBrowserSilent(true);
    fView.NavigateReceiverBrowser(
        ReceiverUrl(fView.PasswordText(), fView.AddressText(), kZapPagePath));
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

void TMainWindowLogic::DocumentComplete(std::uintptr_t owner, const THttpGet& get) {
  RestartPlayer(owner);
  fView.RepaintStatusLabel();
  const std::string reply =
      get(ReceiverUrl(fView.PasswordText(), fView.AddressText(), kCurrentChannelPath));
  fView.SetStatusCaption("  " + reply);
}

void TMainWindowLogic::NetHTTP1Authorization(TNetHTTPRequest& request, bool& /*handled*/) {
  request.BasicAuthentication = true;
  request.Username = fView.AddressText();
  request.Password = fView.PasswordText();
}
