// dreambox-sim: runs the receiver simulator until SIGINT or SIGTERM. The first line on stdout
// names the bound ports, for scripts:
//   dreambox-sim web=PORT stream=PORT download=PORT
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/simulator/Simulator.h"
#include "tools/simulator/SimulatorError.h"

namespace {

// Printed on stdout by --help and on stderr after every usage error, so it should list each option
// that main accepts.
constexpr const char* kUsage = R"(usage: dreambox-sim [options]

Listeners (port 0 = any free port; the bound ports are printed on stdout):
  --bind ADDR              IPv4 address to listen on (default 127.0.0.1)
  --port N                 web interface port (default 0)
  --stream-port N          transport-stream port (default 0)
  --download-port N        download server port (default 0)
  --no-download            do not start the download server
  --host ADDR              address written into /video.m3u (default: the bind address)

Receiver:
  --password TEXT          password of the user "root" (default "dreambox")
  --password-file FILE     read the password from the first line of FILE
  --no-auth                web interface without authentication
  --channels FILE          channel list (see README.md); default: the built-in list
  --print-channels         print the built-in channel list and exit
  --pid-delay MS           PIDs stay unknown (ffffffff) this long after a zap (default 1000)

Enigma 2 receiver (its web interface and stream port in place of the Enigma 1 ones):
  --enigma2                act as an Enigma 2 receiver
  --tuners N               tuners of the receiver (default 2; 1 applies the one-tuner rule)
  --tune-delay MS          a stream's data starts this long after its request (default 0)
  --zap-latency MS         the zap answer takes this long (default 0)
  --legacy-m3u             stream playlists in the form used before mid-2021

Installer download:
  --download-path PATH     path served (default /pub/videolan/vlc/0.8.6b/win32/vlc-0.8.6b-win32.exe)
  --download-file FILE     serve this file
  --download-size BYTES    serve generated content of this size (default 1048576)
  --download-mode MODE     length | close | chunked | 404 | 302 | 401 (default length)
  --download-chunk BYTES   chunk size / write size (default 16384)
  --download-rate BYTES    bytes per second (default: unlimited)
  --download-location URL  Location of the 302 answer (default: a mirror path on this server)

Faults (applied to the listeners named by --fault-target, default "web"):
  --fault-target LIST      comma-separated: web, stream, download
  --delay MS               wait this long before answering
  --refuse                 refuse connections
  --close-mid-body         close the connection halfway through the body
  --stall                  accept and read, never answer
  --reject-password        refuse every credential (web)
)";

// Exits with status 2 for a bad command line, unlike 1 for errors caught in main and 0 for a
// normal stop. std::exit does not unwind the stack, so no destructor of main's locals runs.
[[noreturn]] void Usage(const std::string& error) {
  std::cerr << "dreambox-sim: " << error << "\n\n" << kUsage;
  std::exit(2);
}

// Accepts only a whole base-10 number from 0 to max: "", "80x", "-1" and 70000 for a port are all
// rejected. A value beyond the range of long is clamped by strtol and then fails the max check.
// Leading whitespace or a plus sign still pass, since strtol skips them.
long ParseNumber(const std::string& option, const std::string& text, long max) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < 0 || value > max) {
    Usage("bad value for " + option + ": " + text);
  }
  return value;
}

// Reads the whole file as raw bytes. A file that cannot be opened throws ESimulatorError with the
// path in the message.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    throw ESimulatorError("cannot read " + path);
  }
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

// Options are handled left to right, so a later one overrides an earlier one; --download-file and
// --download-size both set the content, and the last one wins. --help and --print-channels return
// at once, after every earlier option, including a --channels load, has already run.
int main(int argc, char** argv) {
  sim::TSimulatorConfig config;
  sim::TFaults faults;
  std::vector<sim::TListener> targets;
  try {
    for (int i = 1; i < argc; ++i) {
      const std::string option = argv[i];
      // Consumes the next argument by advancing i, so the loop does not see it as an option. A
      // value-taking option at the end of the line is a usage error.
      auto value = [&]() -> std::string {
        if (i + 1 >= argc) {
          Usage(option + " needs a value");
        }
        return argv[++i];
      };
      if (option == "--help" || option == "-h") {
        std::cout << kUsage;
        return 0;
      } else if (option == "--bind") {
        config.BindAddress = value();
      } else if (option == "--port") {
        // The cast cannot truncate, since ParseNumber caps the value at 65535.
        config.WebPort = static_cast<uint16_t>(ParseNumber(option, value(), 65535));
      } else if (option == "--stream-port") {
        config.StreamPort = static_cast<uint16_t>(ParseNumber(option, value(), 65535));
      } else if (option == "--download-port") {
        config.DownloadPort = static_cast<uint16_t>(ParseNumber(option, value(), 65535));
      } else if (option == "--no-download") {
        config.EnableDownload = false;
      } else if (option == "--host") {
        config.Web.AdvertisedHost = value();
      } else if (option == "--password") {
        config.Web.Password = value();
      } else if (option == "--password-file") {
        // Only the first line counts, cut at the first CR or LF, so a file holding the password
        // and a trailing CRLF yields just the password. A file with no line break is taken whole.
        std::string text = ReadFile(value());
        config.Web.Password = text.substr(0, text.find_first_of("\r\n"));
      } else if (option == "--no-auth") {
        config.Web.LockWebIf = false;
      } else if (option == "--channels") {
        config.Channels = sim::TChannelList::Load(value());
      } else if (option == "--print-channels") {
        std::cout << sim::TChannelList::DefaultText();
        return 0;
      } else if (option == "--pid-delay") {
        // The millisecond options here and below are capped at 600000, ten minutes; --delay allows
        // up to 3600000, one hour.
        config.PidDelay = std::chrono::milliseconds(ParseNumber(option, value(), 600000));
      } else if (option == "--enigma2") {
        config.Enigma2 = true;
      } else if (option == "--tuners") {
        // ParseNumber allows 0 to 16; the check below raises the lower bound to 1.
        config.Tuners = static_cast<int>(ParseNumber(option, value(), 16));
        if (config.Tuners < 1) {
          Usage("--tuners needs at least 1");
        }
      } else if (option == "--tune-delay") {
        config.TuneDelay = std::chrono::milliseconds(ParseNumber(option, value(), 600000));
      } else if (option == "--zap-latency") {
        config.E2.ZapLatency = std::chrono::milliseconds(ParseNumber(option, value(), 600000));
      } else if (option == "--legacy-m3u") {
        config.E2.LegacyPlaylist = true;
      } else if (option == "--download-path") {
        config.Download.Path = value();
        if (config.Download.Path.empty() || config.Download.Path[0] != '/') {
          Usage("--download-path must start with /");
        }
      } else if (option == "--download-file") {
        config.Download.Content = ReadFile(value());
      } else if (option == "--download-size") {
        // Up to 1 << 30 bytes, 1073741824, are generated; a later --download-file replaces the
        // content again.
        config.Download.Content =
            sim::GeneratedInstaller(static_cast<size_t>(ParseNumber(option, value(), 1L << 30)));
      } else if (option == "--download-mode") {
        if (!sim::ParseDownloadMode(value(), config.Download.Mode)) {
          Usage("unknown download mode");
        }
      } else if (option == "--download-chunk") {
        config.Download.ChunkSize = static_cast<size_t>(ParseNumber(option, value(), 1L << 24));
      } else if (option == "--download-rate") {
        config.Download.BytesPerSecond =
            static_cast<size_t>(ParseNumber(option, value(), 1L << 30));
      } else if (option == "--download-location") {
        config.Download.Location = value();
      } else if (option == "--fault-target") {
        // Targets accumulate across repeated --fault-target options. An empty item, as in
        // "web,,stream", is rejected as an unknown target, while a single trailing comma yields no
        // item.
        std::stringstream list(value());
        std::string item;
        while (std::getline(list, item, ',')) {
          if (item == "web") {
            targets.push_back(sim::TListener::Web);
          } else if (item == "stream") {
            targets.push_back(sim::TListener::Stream);
          } else if (item == "download") {
            targets.push_back(sim::TListener::Download);
          } else {
            Usage("unknown fault target: " + item);
          }
        }
      } else if (option == "--delay") {
        faults.DelayMs = static_cast<int>(ParseNumber(option, value(), 3600000));
      } else if (option == "--refuse") {
        faults.Refuse = true;
      } else if (option == "--close-mid-body") {
        faults.CloseMidBody = true;
      } else if (option == "--stall") {
        faults.Stall = true;
      } else if (option == "--reject-password") {
        faults.RejectPassword = true;
      } else {
        Usage("unknown option " + option);
      }
    }
    // Without --fault-target, the faults go to the web listener.
    if (targets.empty()) {
      targets.push_back(sim::TListener::Web);
    }

    // Signals are taken synchronously by this thread; every server thread inherits the mask.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    // The mask must be set before the simulator is constructed and started, so every thread it
    // creates inherits it. Otherwise such a thread could take SIGINT and end the process by the
    // default action.
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    sim::TSimulator simulator(std::move(config));
    simulator.Start();
    // Faults are applied only when some field differs from a default TFaults, and only after
    // Start.
    if (faults != sim::TFaults{}) {
      for (const sim::TListener target : targets) {
        simulator.SetFaults(target, faults);
      }
    }
    // The ports are read back after Start, so a requested port 0 is printed as the port actually
    // bound.
    std::printf("dreambox-sim web=%u stream=%u download=%u\n", simulator.WebPort(),
                simulator.StreamPort(), simulator.DownloadPort());
    // stdout is fully buffered when it is a pipe. The flush lets a script that waits for this line
    // continue while the simulator keeps running.
    std::fflush(stdout);
    if (simulator.E2Web()) {
      std::fprintf(stderr, "dreambox-sim: Enigma 2 web interface http://127.0.0.1:%u/\n",
                   simulator.WebPort());
    }
    std::fprintf(stderr,
                 "dreambox-sim: zap page http://127.0.0.1:%u/body?mode=zap&zapmode=0&zapsubmode=4"
                 "\ndreambox-sim: installer %s\n",
                 simulator.WebPort(), simulator.InstallerUrl().c_str());

    int received = 0;
    // Blocks until SIGINT or SIGTERM arrives; the mask keeps the signal pending for sigwait
    // instead of delivering it. Stop then runs before a normal exit with status 0.
    sigwait(&signals, &received);
    simulator.Stop();
    return 0;
  } catch (const Exception& error) {
    std::cerr << "dreambox-sim: " << error.Message() << "\n";
    return 1;
  }
}
