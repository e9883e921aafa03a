/*
 * Runs an Enigma 2 connection. Browser notices and the poll fetch the current service through the
 * supplied get, restart the player through PlayService when its reference differs from fPlaying,
 * and refresh the label through ShowService. Two fields carry the re-entrancy state. A caller
 * copies fEpoch before a blocking request and drops the result when Start, Stop or a zap notice
 * has raised it meanwhile. fWaiting, kept by TWaiting, tells Poll that some request is still
 * waiting.
 */
#include "app/Enigma2Session.h"

#include "app/MainWindowView.h"
#include "app/PlayerControl.h"
#include "app/Playlist.h"
#include "app/ReceiverUrl.h"
#include "framework/Exceptions.h"
#include "framework/TStringList.h"

namespace {

// Counts a waiting request for as long as it waits, exceptions included.
class TWaiting {
 public:
  // Counting in the constructor and uncounting in the destructor keeps fWaiting exact even when
  // get throws out of the wait.
  explicit TWaiting(int& count) : fCount(count) { ++fCount; }
  ~TWaiting() { --fCount; }
  TWaiting(const TWaiting&) = delete;
  TWaiting& operator=(const TWaiting&) = delete;

 private:
  int& fCount;
};

}  // namespace

TEnigma2Session::TEnigma2Session(TMainWindowView& view, TPlayerOperations& player)
    : fView(view), fPlayer(player) {}

void TEnigma2Session::Start() {
  fActive = true;
  // Raising the epoch here makes any request still waiting from an earlier connection drop its
  // answer.
  ++fEpoch;
  fPlaying.clear();
  fCaption.clear();
  fHint.clear();
}

void TEnigma2Session::Stop() {
  fActive = false;
  ++fEpoch;
}

std::string TEnigma2Session::Url(const std::string& path) const {
  return ReceiverUrl(fView.PasswordText(), fView.AddressText(), path);
}

void TEnigma2Session::PlayService(std::uintptr_t owner, const std::string& reference,
                                  const THttpGet& get) {
  std::string streamUrl;
  try {
    TWaiting waiting(fWaiting);
    streamUrl = StreamUrlOfPlaylist(get(Url(kStreamPlaylistPath + EncodeReference(reference))));
  } catch (const EAbort&) {
    throw;
  } catch (const std::exception&) {
    // A receiver without the playlist page streams on its usual port.
  }
  if (streamUrl.empty())
    streamUrl = DefaultStreamUrl(fView.AddressText(), reference);
  TStrings& lines = fView.PlaylistMemoLines();
  lines.Clear();
  lines.Add(kEnigma2PlaylistHeader);
  lines.Add(StreamUrlWithCredentials(streamUrl, fView.PasswordText()));
  // The playlist is saved before the old player is ended, and the new player starts from the same
  // file.
  lines.SaveToPrivateFile(PlaylistPath(fView.TempFolderText()));
  fPlayer.KillTask(kPlayerTerminateName);
  fPlayer.StartPlayer(owner, PlaylistPath(fView.TempFolderText()));
  // fPlaying changes only after the player was started, so a throw above leaves the previous
  // reference in place.
  fPlaying = reference;
}

void TEnigma2Session::ShowService(const TCurrentService& service, const std::string& reply) {
  // An answer that is no current-service document is shown as it came, as on Enigma 1.
  fCaption = "  " + (service.Parsed ? service.Name : reply);
  fHint = service.Parsed ? CurrentServiceHint(service) : fCaption;
  fView.SetStatusCaption(fCaption);
  fView.SetStatusHint(fHint);
}

void TEnigma2Session::DocumentComplete(std::uintptr_t owner, bool isPage, const THttpGet& get) {
  if (!fActive || !isPage)
    return;
  // Compared after each wait below: a zap, Start or Stop during the request makes this notice stop
  // without touching the label.
  const unsigned epoch = fEpoch;
  std::string reply;
  {
    TWaiting waiting(fWaiting);
    reply = get(Url(kCurrentServicePath));
  }
  if (epoch != fEpoch)
    return;
  const TCurrentService service = ParseCurrentService(reply);
  // An empty fPlaying means no player has been started since Start, so any playing service starts
  // one.
  if (!service.Reference.empty() && (fPlaying.empty() || service.Reference != fPlaying)) {
    PlayService(owner, service.Reference, get);
    if (epoch != fEpoch)
      return;
  }
  fView.RepaintStatusLabel();
  ShowService(service, reply);
}

void TEnigma2Session::ResourceLoaded(std::uintptr_t owner, const std::string& url,
                                     const THttpGet& get) {
  if (!fActive)
    return;
  const std::string reference = ZapReferenceOf(url, fView.AddressText());
  if (reference.empty())
    return;
  // Raising the epoch before its own requests supersedes any poll or earlier zap that is still
  // waiting, and this zap keeps its own value to detect a later one.
  const unsigned epoch = ++fEpoch;
  PlayService(owner, reference, get);
  if (epoch != fEpoch)
    return;
  fView.RepaintStatusLabel();
  std::string reply;
  {
    TWaiting waiting(fWaiting);
    reply = get(Url(kCurrentServicePath));
  }
  if (epoch != fEpoch)
    return;
  const TCurrentService service = ParseCurrentService(reply);
  // The receiver may name the service otherwise than the page did (an alternative resolved to
  // its member): the poll compares with the receiver's own name for it.
  if (!service.Reference.empty())
    fPlaying = service.Reference;
  ShowService(service, reply);
}

void TEnigma2Session::Poll(std::uintptr_t owner, const THttpGet& get) {
  // Skipped while any session request waits, so polls never nest inside another request's wait.
  if (!fActive || fWaiting > 0)
    return;
  const unsigned epoch = fEpoch;
  TCurrentService service;
  std::string reply;
  try {
    TWaiting waiting(fWaiting);
    reply = get(Url(kCurrentServicePath));
    service = ParseCurrentService(reply);
  } catch (const std::exception&) {
    return;  // superseded, abandoned or failed: the next poll asks again
  }
  if (epoch != fEpoch || !service.Parsed)
    return;
  if (!service.Reference.empty() && service.Reference != fPlaying) {
    try {
      PlayService(owner, service.Reference, get);
    } catch (const std::exception&) {
      return;
    }
    if (epoch != fEpoch)
      return;
  }
  // The label is rewritten only when the caption or hint computed now differs from what was last
  // shown.
  if ("  " + service.Name != fCaption || CurrentServiceHint(service) != fHint)
    ShowService(service, reply);
}

std::string TEnigma2Session::HintFor(const std::string& caption) const {
  // Returns the stored hint only for the exact caption this session set, so a caption set
  // elsewhere, such as an error, keeps itself as its hint.
  return fActive && caption == fCaption && !fHint.empty() ? fHint : caption;
}
