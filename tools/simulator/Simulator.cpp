#include "tools/simulator/Simulator.h"

#include "tools/simulator/HttpExchange.h"

namespace sim {

namespace {

std::string AdvertisedHost(const TSimulatorConfig& config) {
  if (!config.Web.AdvertisedHost.empty()) {
    return config.Web.AdvertisedHost;
  }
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
      fWebServer([this](TConnection& connection) { ServeWeb(connection); }) {
  fState.SetPidDelay(fConfig.PidDelay);
  fState.SetStreamKiller([this] { fStreamServer.KillStreams(); });
}

TSimulator::~TSimulator() {
  Stop();
}

void TSimulator::Start() {
  try {
    const uint16_t streamPort = fStreamServer.Start(fConfig.BindAddress, fConfig.StreamPort);
    TWebConfig web = fWeb.Config();
    web.StreamPort = streamPort;
    web.AdvertisedHost = AdvertisedHost(fConfig);
    fWeb.SetConfig(web);
    fWebServer.Start(fConfig.BindAddress, fConfig.WebPort);
    if (fConfig.EnableDownload) {
      fDownloadServer.Start(fConfig.BindAddress, fConfig.DownloadPort);
    }
  } catch (...) {
    Stop();
    throw;
  }
}

void TSimulator::Stop() {
  fWebServer.Stop();
  fDownloadServer.Stop();
  fStreamServer.Stop();
}

std::string TSimulator::InstallerUrl() const {
  return "http://" + AdvertisedHost(fConfig) + ":" + std::to_string(DownloadPort()) +
         std::string(kInstallerPath);
}

void TSimulator::SetFaults(TListener listener, const TFaults& faults) {
  {
    std::lock_guard lock(fMutex);
    fFaults[static_cast<int>(listener)] = faults;
  }
  switch (listener) {
    case TListener::Web:
      fWeb.SetRejectPassword(faults.RejectPassword);
      fWebServer.SetRefusing(faults.Refuse);
      break;
    case TListener::Stream:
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
}

void TSimulator::SetLockWebIf(bool lock) {
  TWebConfig web = fWeb.Config();
  web.LockWebIf = lock;
  fWeb.SetConfig(web);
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
  const THttpResponse response = fWeb.Handle(head, version);
  SendAnswer(connection, faults, SerializeHead(version, response),
             response.SendBody ? std::string_view(response.Body) : std::string_view());
}

}  // namespace sim
