// The receiver's services and user bouquets, read from a small text file or built in.
//
// File format (UTF-8, one entry per line; blank lines and lines starting with "#" are ignored):
//
//   bouquet tv Favourites (TV)
//   channel Das Erste | sid=6dca tsid=44d onid=1 ns=c00000 pmt=64 video=ff audio=100,101
//   channel Bayern 3 | radio audio=c1
//   bouquet radio Favourites (Radio)
//
// "bouquet tv|radio NAME" starts a bouquet; each following "channel NAME [| FIELDS]" adds a
// service to it. A service that appears in several bouquets (same name and sid) is one service.
// Fields are blank-separated, numbers in hex: sid, tsid, onid, ns (DVB namespace), pmt, video
// ("none" for no video), audio (comma-separated, first is the selected one), pcr (defaults to
// video, or to the first audio PID without video), provider (one word), and the flag "radio".
// Omitted numbers are assigned so that every service is distinct.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// PIDs of one service; -1 is "not known" and prints as "ffffffff", as the receiver does.
struct TServicePids {
  int Pmt = -1;
  int Video = -1;
  std::vector<int> Audio;
  int Pcr = -1;
};

struct TService {
  std::string Name;  // raw bytes, as the box stores them
  std::string Provider;
  bool Radio = false;
  uint32_t Sid = 0, Tsid = 0, Onid = 0, Namespace = 0;
  TServicePids Pids;

  // "1:0:<stype>:<sid>:<tsid>:<onid>:<ns>:0:0:0:" in lowercase hex (stype 1 TV, 2 radio).
  std::string Reference() const;
};

struct TBouquet {
  std::string Name;
  bool Radio = false;
  uint32_t Id = 0;
  std::vector<size_t> Services;  // indexes into TChannelList::Services, in the user's order

  // "4097:7:0:<id>:0:0:0:0:0:0:/var/tuxbox/config/enigma/userbouquet.<id>.tv|radio".
  std::string Reference() const;
};

struct TChannelList {
  std::vector<TService> Services;
  std::vector<TBouquet> Bouquets;

  // Throws ESimulatorError naming the line of the first error.
  static TChannelList Parse(std::string_view text);
  static TChannelList Load(const std::string& path);
  static TChannelList Default();
  static std::string_view DefaultText();

  // Index of the playable service with this (unescaped) reference, or -1.
  int FindService(std::string_view reference) const;
};

// The receiver's escaping of references in pages: every byte outside [A-Za-z0-9:] becomes a
// lowercase "%xx".
std::string EscapeReference(std::string_view reference);

}  // namespace sim
