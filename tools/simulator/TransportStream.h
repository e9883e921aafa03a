// An MPEG-2 transport stream multiplexer for the test pattern: PAT and PMT every 100 ms, the
// video and audio elementary streams in PES packets with presentation time stamps, and a PCR on
// the program's PCR PID. Time stamps keep rising across loops of the clip.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "tools/simulator/TestPattern.h"

namespace sim {

constexpr size_t kTsPacketSize = 188;

struct TTsProgram {
  int ProgramNumber = 1;
  int TransportStreamId = 1;
  int PmtPid = 0x64;
  int VideoPid = 0xff;   // -1: a radio service
  int AudioPid = 0x100;  // -1: no audio
  int PcrPid = 0xff;
};

class TTsMuxer {
 public:
  TTsMuxer(TTsProgram program, std::shared_ptr<const TPatternClip> clip);

  // Appends every packet whose stream time lies before `seconds` (from the stream's start).
  void AppendUntil(double seconds, std::string& out);

 private:
  void AppendPsi(std::string& out);
  void AppendPcrOnly(std::string& out, uint64_t pcrBase);
  void AppendPes(std::string& out, int pid, uint8_t streamId, std::string_view data, uint64_t pts,
                 bool withPcr, uint64_t pcrBase);
  void AppendPacket(std::string& out, int pid, bool unitStart, std::string_view payload,
                    const uint64_t* pcrBase);

  TTsProgram fProgram;
  std::shared_ptr<const TPatternClip> fClip;
  std::map<int, uint8_t> fContinuity;
  int64_t fVideoFrame = 0;
  int64_t fAudioFrame = 0;
  double fNextPsi = 0;
};

// CRC-32 of MPEG-2 sections (polynomial 0x04C11DB7, initial value all ones, no reflection).
uint32_t MpegCrc32(std::string_view data);

// PID of a transport packet (its first byte must be the sync byte 0x47).
int PacketPid(std::string_view packet);

// Keeps the packets whose PID is in `pids`, as a receiver's PID filter does.
std::string FilterPackets(std::string_view packets, const std::set<int>& pids);

}  // namespace sim
