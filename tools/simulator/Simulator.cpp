/*
 * Wires the receiver simulation together around one shared TReceiverState. That state feeds the
 * web interface and the stream server; in Enigma 2 mode, a second web interface and stream server
 * take over the web and stream ports. Start opens the stream port first because both web
 * configurations advertise it. Stop closes the listeners again. Fault, password and lock settings
 * are pushed from here into each listener that uses them.
 */
#include "tools/simulator/Simulator.h"

#include "tools/simulator/HttpExchange.h"

namespace sim {

namespace {

std::string AdvertisedHost(const TSimulatorConfig& config) {
  if (!config.Web.AdvertisedHost.empty()) {
    return config.Web.AdvertisedHost;
  }
  // A wildcard bind address cannot go into a URL, so loopback is advertised instead.
  return config.BindAddress == "0.0.0.0" ? "127.0.0.1" : config.BindAddress;
}

}  // namespace

TDownloadConfig DefaultDownload() {
  TDownloadConfig config;
  config.Content = GeneratedInstaller(1024 * 1024);
  return config;
}

TWebConfig DefaultWebConfig() {
  TWebConfig config;
  config.AdvertisedHost.clear();  // filled in from the bind address at start
  return config;
}

TSimulator::TSimulator(TSimulatorConfig config)
    : fConfig(std::move(config)),
      fState(fConfig.Channels),
      fWeb(fState, fConfig.Web),
      fStreamServer(fState),
      fDownloadServer(fConfig.Download),
      fWebServer([this](TConnection& connection) {
        // fE2Web is read on each connection. It is set in the constructor body, before Start can
        // accept anything.
        if (fE2Web)
          ServeE2Web(connection);
        else
          ServeWeb(connection);
      }) {
  fState.SetPidDelay(fConfig.PidDelay);
  if (fConfig.Enigma2) {
    // Streams of an Enigma 2 receiver hold their own tuner: a zap does not end them.
    TE2Config e2 = fConfig.E2;
    // The E2 interface takes its password and auth switch from the web settings, so both
    // interfaces check the same credentials.
    e2.Password = fConfig.Web.Password;
    e2.Auth = fConfig.Web.LockWebIf;
    fE2Web = std::make_unique<TE2WebInterface>(fState, e2);
    fE2Stream = std::make_unique<TE2StreamServer>(fState, fConfig.Tuners, fConfig.TuneDelay);
    // Each zap on the E2 interface is checked by the E2 stream server's ZapAllowed. The lambda
    // holds a raw pointer into fE2Stream.
    fE2Web->SetZapAllowed(
        [stream = fE2Stream.get()](const TService& target) { return stream->ZapAllowed(target); });
  } else {
    fState.SetStreamKiller([this] { fStreamServer.KillStreams(); });
  }
}

TSimulator::~TSimulator() {
  Stop();
}

void TSimulator::Start() {
  try {
    // A requested port of 0 yields a free port. The port actually bound is returned here and goes
    // into both web configurations.
    const uint16_t streamPort =
        fE2Stream ? fE2Stream->Start(fConfig.BindAddress, fConfig.StreamPort)
                  : fStreamServer.Start(fConfig.BindAddress, fConfig.StreamPort);
    if (fE2Web) {
      TE2Config e2 = fE2Web->Config();
      e2.StreamPort = streamPort;
      fE2Web->SetConfig(e2);
    }
    TWebConfig web = fWeb.Config();
    web.StreamPort = streamPort;
    web.AdvertisedHost = AdvertisedHost(fConfig);
    fWeb.SetConfig(web);
    fWebServer.Start(fConfig.BindAddress, fConfig.WebPort);
    if (fConfig.EnableDownload) {
      fDownloadServer.Start(fConfig.BindAddress, fConfig.DownloadPort);
    }
  } catch (...) {
    // TTcpServer::Stop returns at once for a listener that never started, so a failure at any step
    // closes only what was opened before it, and the error is rethrown.
    Stop();
    throw;
  }
}

void TSimulator::Stop() {
  fWebServer.Stop();
  fDownloadServer.Stop();
  fStreamServer.Stop();
  if (fE2Stream)
    fE2Stream->Stop();
}

std::string TSimulator::InstallerUrl() const {
  return "http://" + AdvertisedHost(fConfig) + ":" + std::to_string(DownloadPort()) +
         std::string(kInstallerPath);
}

void TSimulator::SetFaults(TListener listener, const TFaults& faults) {
  {
    std::lock_guard lock(fMutex);
    // ServeWeb and ServeE2Web read this copy on each request. The listeners below get their own
    // copies, and SetRefusing blocks until the accept thread has closed or reopened the port.
    fFaults[static_cast<int>(listener)] = faults;
  }
  switch (listener) {
    case TListener::Web:
      fWeb.SetRejectPassword(faults.RejectPassword);
      fWebServer.SetRefusing(faults.Refuse);
      break;
    case TListener::Stream:
      if (fE2Stream)
        fE2Stream->SetFaults(faults);
      fStreamServer.SetFaults(faults);
      break;
    case TListener::Download:
      fDownloadServer.SetFaults(faults);
      break;
  }
}

TFaults TSimulator::Faults(TListener listener) const {
  std::lock_guard lock(fMutex);
  return fFaults[static_cast<int>(listener)];
}

void TSimulator::SetPassword(const std::string& password) {
  TWebConfig web = fWeb.Config();
  web.Password = password;
  fWeb.SetConfig(web);
  if (fE2Web) {
    TE2Config e2 = fE2Web->Config();
    e2.Password = password;
    fE2Web->SetConfig(e2);
  }
}

void TSimulator::SetLockWebIf(bool lock) {
  TWebConfig web = fWeb.Config();
  web.LockWebIf = lock;
  fWeb.SetConfig(web);
  if (fE2Web) {
    TE2Config e2 = fE2Web->Config();
    e2.Auth = lock;
    fE2Web->SetConfig(e2);
  }
}

void TSimulator::SetDownload(const TDownloadConfig& config) {
  fDownloadServer.SetConfig(config);
}

void TSimulator::ServeWeb(TConnection& connection) {
  const TFaults faults = Faults(TListener::Web);
  std::string head;
  if (!ReceiveRequestHead(connection, faults, head)) {
    return;
  }
  // The handler runs before anything is written, as on the box: a zap happens even if the
  // answer is then cut off.
  std::string version;
  // Handle fills version, which then starts the status line.
  const THttpResponse response = fWeb.Handle(head, version);
  SendAnswer(connection, faults, SerializeHead(version, response),
             response.SendBody ? std::string_view(response.Body) : std::string_view());
}

// The receiver's server keeps HTTP/1.1 connections open and answers request after request.
void TSimulator::ServeE2Web(TConnection& connection) {
  for (;;) {
    const TFaults faults = Faults(TListener::Web);
    std::string head;
    if (!ReceiveRequestHead(connection, faults, head))
      return;
    bool keepAlive = false;
    const TE2Response response = fE2Web->Handle(head, keepAlive);
    THttpRequest request;
    // The head is parsed again only to choose HTTP/1.1 framing and to drop the body for HEAD. An
    // unparsable head gets neither.
    const bool parsed = ParseRequestHead(head, request) == TRequestParse::Ok;
    const bool http11 = parsed && request.Version == "HTTP/1.1";
    const std::string answer =
        TE2WebInterface::Serialize(response, http11, parsed && request.Method == "HEAD");
    // The split falls just past the first blank line of the serialized answer, so CloseMidBody
    // cuts into the body and never into the head.
    const size_t headEnd = answer.find("\r\n\r\n") + 4;
    SendAnswer(connection, faults, std::string_view(answer).substr(0, headEnd),
               std::string_view(answer).substr(headEnd));
    // A cut answer leaves the connection unusable, so the loop ends even when keep-alive was
    // agreed.
    if (!keepAlive || faults.CloseMidBody)
      return;
  }
}

}  // namespace sim
