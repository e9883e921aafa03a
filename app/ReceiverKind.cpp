/*
 * Tells an Enigma 2 receiver from an Enigma 1 receiver by one HTTP answer, and remembers settled
 * answers per address. TReceiverProbe::Ask turns a GET into a TProbeAnswer: protocol errors become
 * answers and other failures become no answer. TReceiverKinds::Detect looks in its map first, then
 * asks, classifies the answer with KindOfProbeAnswer, and stores the kind only when
 * ProbeAnswerSettles.
 */
#include "app/ReceiverKind.h"

#include "app/ReceiverUrl.h"
#include "http/NetExceptions.h"
#include "http/NetHTTP.h"

TReceiverKind KindOfProbeAnswer(const TProbeAnswer& answer) {
  const bool success = answer.Answered && answer.Status >= 200 && answer.Status < 300;
  // A 404 whose body holds "<e2abouts>" still gives Enigma1, because only 2xx counts as success.
  return success && answer.Body.find("<e2abouts>") != std::string::npos ? TReceiverKind::Enigma2
                                                                          : TReceiverKind::Enigma1;
}

bool ProbeAnswerSettles(const TProbeAnswer& answer) {
  // A 404 settles as Enigma 1, while a 401 leaves the address unknown, so the next connect asks
  // again.
  return answer.Answered &&
         ((answer.Status >= 200 && answer.Status < 300) || answer.Status == 404);
}

TReceiverProbe::TReceiverProbe(int timeoutMs) : fHttp(std::make_unique<TNetHTTP>()) {
  fHttp->Request().BasicAuthentication = true;
  fHttp->Request().UserAgent = "Mozilla/3.0 (compatible; Net Library)";
  fHttp->ReadTimeout = timeoutMs;
  fHttp->AntiFreezeConnectTimeout = timeoutMs;
  fHttp->ErrorBodyReadTimeout = timeoutMs;
  // An about page is a few hundred bytes; nothing larger is read.
  fHttp->MaxBodySize = 64 * 1024;
}

TReceiverProbe::~TReceiverProbe() = default;

TProbeAnswer TReceiverProbe::Ask(const std::string& url) {
  TProbeAnswer answer;
  try {
    answer.Body = fHttp->Get(url);
    answer.Answered = true;
    answer.Status = fHttp->ResponseCode();
  } catch (const ENetHTTPProtocolException& e) {
    answer.Answered = true;
    answer.Status = e.ErrorCode();
    answer.Body = e.ErrorMessage();
  } catch (const EAbort&) {
    // EAbort is caught before the general handler, so it escapes instead of turning into no
    // answer.
    throw;
  } catch (const std::exception&) {
    // Resetting clears any Body already read when a later step threw, and leaves Answered false.
    answer = {};
  }
  // The next probe starts afresh (another address, or the same after a failure).
  try {
    // A failed disconnect is ignored, so the answer is still returned.
    fHttp->Disconnect();
  } catch (const std::exception&) {
  }
  return answer;
}

TReceiverKind TReceiverKinds::Detect(const std::string& password, const std::string& address,
                                     const TAsk& ask) {
  // The map is keyed by address alone, so a changed password does not cause a remembered address
  // to be asked again.
  if (const auto known = Known(address))
    return *known;
  const TProbeAnswer answer = ask(ReceiverUrl(password, address, kAboutPath));
  const TReceiverKind kind = KindOfProbeAnswer(answer);
  if (ProbeAnswerSettles(answer))
    fKnown[address] = kind;
  return kind;
}

std::optional<TReceiverKind> TReceiverKinds::Known(const std::string& address) const {
  const auto it = fKnown.find(address);
  if (it == fKnown.end())
    return std::nullopt;
  return it->second;
}
