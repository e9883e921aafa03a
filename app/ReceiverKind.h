// Telling an Enigma 2 receiver from an Enigma 1 one. At connect, one request for the receiver's
// "/web/about" page, with the credentials, decides: an answer that holds "<e2abouts>" comes
// from an Enigma 2 receiver; anything else (an Enigma 1 receiver answers 404, a locked box 401,
// or no answer at all) keeps the Enigma 1 way. Answers that settle the question are remembered
// per address for the run; a 401 or a failed request is asked again at the next connect (the
// password may have been mistyped, the receiver may have been off).
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

class TNetHTTP;

enum class TReceiverKind { Enigma1, Enigma2 };

inline constexpr char kAboutPath[] = "/web/about";
// How long the probe waits for the connection and for each part of the answer. A receiver
// answers its about page at once; one that does not is taken for an Enigma 1 box.
inline constexpr int kProbeTimeoutMs = 4000;

struct TProbeAnswer {
  bool Answered = false;  // an HTTP answer arrived (any status)
  int Status = 0;
  std::string Body;
};

// The kind an answer tells: Enigma 2 only for a 2xx answer whose body holds "<e2abouts>".
TReceiverKind KindOfProbeAnswer(const TProbeAnswer& answer);
// Whether the answer settles the kind for the address: an Enigma 2 answer, any other 2xx answer
// and a 404 do; a 401, other errors and no answer do not.
bool ProbeAnswerSettles(const TProbeAnswer& answer);

// The probe's own HTTP client (the main window's client keeps its cookies and its state for
// the receiver's pages): Basic authentication with the URL's credentials, the time-outs above.
class TReceiverProbe {
 public:
  explicit TReceiverProbe(int timeoutMs = kProbeTimeoutMs);
  ~TReceiverProbe();
  // GET url. Protocol errors become answers; a request that a newer one superseded or that the
  // program's end abandoned escapes as its silent EAbort; every other failure is no answer.
  TProbeAnswer Ask(const std::string& url);

 private:
  std::unique_ptr<TNetHTTP> fHttp;
};

class TReceiverKinds {
 public:
  using TAsk = std::function<TProbeAnswer(const std::string& url)>;

  // The kind of the receiver at address: remembered, or asked with ask("http://root:" +
  // password + "@" + address + "/web/about").
  TReceiverKind Detect(const std::string& password, const std::string& address, const TAsk& ask);
  std::optional<TReceiverKind> Known(const std::string& address) const;

 private:
  std::map<std::string, TReceiverKind> fKnown;
};
