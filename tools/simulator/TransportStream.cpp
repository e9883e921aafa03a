/*
 * Builds MPEG-2 transport stream bytes in memory for the test pattern clip. AppendUntil drives it:
 * it puts video and audio frames in time order, adds PAT, PMT and PCR packets, and passes each
 * frame to AppendPes, which wraps it in a PES packet and cuts it into 188-byte packets through
 * AppendPacket. Continuity counters, frame counters and the next PSI time live in the muxer and
 * carry over between calls, so one TTsMuxer must feed one continuous output.
 */
#include "tools/simulator/TransportStream.h"

namespace sim {

namespace {

// PTS values and the PCR base are both counted in these 90 kHz ticks.
constexpr uint64_t kClockHz = 90000;
// The stream clock starts at one second; presentation is 300 ms behind arrival.
constexpr uint64_t kClockStart = kClockHz;
constexpr uint64_t kPresentationDelay = 27000;
// Timestamps wrap at 2^33 ticks, about 26.5 hours of stream time.
constexpr uint64_t kTimestampMask = (uint64_t{1} << 33) - 1;
constexpr double kPsiInterval = 0.1;

// Packs a 33-bit timestamp into the five-byte PES form: groups of 3, 15 and 15 bits, each followed
// by a marker bit of 1. The prefix gives the top nibble, and 0x20 marks a PTS with no DTS.
void PutTimestamp(std::string& out, uint8_t prefix, uint64_t ts) {
  out.push_back(static_cast<char>(prefix | ((ts >> 29) & 0x0E) | 1));
  out.push_back(static_cast<char>((ts >> 22) & 0xFF));
  out.push_back(static_cast<char>(((ts >> 14) & 0xFE) | 1));
  out.push_back(static_cast<char>((ts >> 7) & 0xFF));
  out.push_back(static_cast<char>(((ts << 1) & 0xFE) | 1));
}

void Put16(std::string& out, unsigned value) {
  out.push_back(static_cast<char>((value >> 8) & 0xFF));
  out.push_back(static_cast<char>(value & 0xFF));
}

// Completes a long-form section: fills in section_length and appends the CRC.
std::string FinishSection(std::string section) {
  // section_length counts the bytes after the three-byte header plus the four CRC bytes, so a
  // one-program PAT of 12 bytes gets 13. It must be filled in before the CRC because the CRC
  // covers it. 0xB0 sets section_syntax_indicator and the reserved bits.
  const size_t length = section.size() - 3 + 4;
  section[1] = static_cast<char>(0xB0 | ((length >> 8) & 0x0F));
  section[2] = static_cast<char>(length & 0xFF);
  const uint32_t crc = MpegCrc32(section);
  for (int shift = 24; shift >= 0; shift -= 8) {
    section.push_back(static_cast<char>((crc >> shift) & 0xFF));
  }
  return section;
}

}  // namespace

// Bitwise, most significant bit first, with no final inversion.
uint32_t MpegCrc32(std::string_view data) {
  uint32_t crc = 0xFFFFFFFF;
  for (const char c : data) {
    crc ^= static_cast<uint32_t>(static_cast<unsigned char>(c)) << 24;
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 0x80000000) != 0 ? (crc << 1) ^ 0x04C11DB7 : crc << 1;
    }
  }
  return crc;
}

// The 13-bit PID is the low five bits of byte 1 and all of byte 2, so the view needs at least
// three bytes.
int PacketPid(std::string_view packet) {
  return ((static_cast<unsigned char>(packet[1]) & 0x1F) << 8) |
         static_cast<unsigned char>(packet[2]);
}

std::string FilterPackets(std::string_view packets, const std::set<int>& pids) {
  std::string out;
  // Packets are taken whole from offset 0; a trailing partial packet is dropped.
  for (size_t offset = 0; offset + kTsPacketSize <= packets.size(); offset += kTsPacketSize) {
    const std::string_view packet = packets.substr(offset, kTsPacketSize);
    if (pids.count(PacketPid(packet)) != 0) {
      out.append(packet);
    }
  }
  return out;
}

TTsMuxer::TTsMuxer(TTsProgram program, std::shared_ptr<const TPatternClip> clip)
    : fProgram(program), fClip(std::move(clip)) {}

// The payload must be at most 184 bytes. A 170-byte payload leaves 14 adaptation bytes: length
// byte 13, a flags byte and 12 stuffing bytes.
void TTsMuxer::AppendPacket(std::string& out, int pid, bool unitStart, std::string_view payload,
                            const uint64_t* pcrBase) {
  // The adaptation field carries the PCR and pads a short payload to the packet size.
  const size_t adaptation = kTsPacketSize - 4 - payload.size();
  // Each PID's counter starts at 0 through the map default and advances only on packets with a
  // payload, so PCR-only packets repeat it.
  uint8_t& counter = fContinuity[pid];
  const uint8_t control = adaptation == 0 ? 0x10 : (payload.empty() ? 0x20 : 0x30);
  out.push_back('\x47');
  out.push_back(static_cast<char>((unitStart ? 0x40 : 0) | ((pid >> 8) & 0x1F)));
  out.push_back(static_cast<char>(pid & 0xFF));
  out.push_back(static_cast<char>(control | (counter & 0x0F)));
  if (!payload.empty()) {
    counter = static_cast<uint8_t>((counter + 1) & 0x0F);
  }
  if (adaptation > 0) {
    // adaptation_field_length does not count itself. With one free byte the field is that length
    // byte alone, holding 0.
    out.push_back(static_cast<char>(adaptation - 1));
    size_t written = 1;
    if (adaptation >= 2) {
      // 0x10 is the PCR flag. A PCR needs eight adaptation bytes, which callers leave free.
      out.push_back(static_cast<char>(pcrBase != nullptr ? 0x10 : 0x00));
      ++written;
      if (pcrBase != nullptr) {
        const uint64_t base = *pcrBase & kTimestampMask;
        out.push_back(static_cast<char>((base >> 25) & 0xFF));
        out.push_back(static_cast<char>((base >> 17) & 0xFF));
        out.push_back(static_cast<char>((base >> 9) & 0xFF));
        out.push_back(static_cast<char>((base >> 1) & 0xFF));
        out.push_back(static_cast<char>(((base & 1) << 7) | 0x7E));  // extension 0
        out.push_back('\0');
        written += 6;
      }
    }
    out.append(adaptation - written, '\xFF');
  }
  out.append(payload);
}

void TTsMuxer::AppendPsi(std::string& out) {
  std::string pat = {'\x00', '\0', '\0'};
  Put16(pat, static_cast<unsigned>(fProgram.TransportStreamId));
  pat.append("\xC1\x00\x00", 3);
  Put16(pat, static_cast<unsigned>(fProgram.ProgramNumber));
  Put16(pat, 0xE000 | static_cast<unsigned>(fProgram.PmtPid));
  pat = FinishSection(std::move(pat));

  std::string pmt = {'\x02', '\0', '\0'};
  Put16(pmt, static_cast<unsigned>(fProgram.ProgramNumber));
  pmt.append("\xC1\x00\x00", 3);
  Put16(pmt, 0xE000 | static_cast<unsigned>(fProgram.PcrPid));
  Put16(pmt, 0xF000);  // no program descriptors
  if (fProgram.VideoPid >= 0) {
    pmt.push_back('\x01');  // MPEG-1 video
    Put16(pmt, 0xE000 | static_cast<unsigned>(fProgram.VideoPid));
    Put16(pmt, 0xF000);
  }
  if (fProgram.AudioPid >= 0) {
    pmt.push_back('\x03');  // MPEG-1 audio
    Put16(pmt, 0xE000 | static_cast<unsigned>(fProgram.AudioPid));
    Put16(pmt, 0xF000);
  }
  pmt = FinishSection(std::move(pmt));

  // Each section fits one packet: pointer_field 0, the section, then 0xFF filler up to a full
  // 184-byte payload, so no adaptation field is written.
  for (const auto& [pid, section] : {std::pair{0, pat}, std::pair{fProgram.PmtPid, pmt}}) {
    std::string payload(1, '\0');  // pointer_field
    payload += section;
    payload.resize(kTsPacketSize - 4, '\xFF');
    AppendPacket(out, pid, true, payload, nullptr);
  }
}

void TTsMuxer::AppendPcrOnly(std::string& out, uint64_t pcrBase) {
  // An empty payload makes the adaptation field fill the packet, carrying only the PCR.
  AppendPacket(out, fProgram.PcrPid, false, {}, &pcrBase);
}

void TTsMuxer::AppendPes(std::string& out, int pid, uint8_t streamId, std::string_view data,
                         uint64_t pts, bool withPcr, uint64_t pcrBase) {
  std::string pes = {'\0', '\0', '\x01', static_cast<char>(streamId)};
  // Counts the two flag bytes, the header length byte, the five PTS bytes and the data, so a
  // 192-byte audio frame gives 200. Values above 65535 are written as 0.
  const size_t length = 3 + 5 + data.size();
  Put16(pes, length <= 0xFFFF ? static_cast<unsigned>(length) : 0);
  pes += "\x84\x80\x05";  // data alignment; PTS only; five header bytes
  PutTimestamp(pes, 0x20, pts & kTimestampMask);
  pes.append(data);
  std::string_view rest = pes;
  bool first = true;
  // Only the first packet carries the unit-start flag, and with a PCR it has 176 bytes of room. A
  // 206-byte audio PES goes out as 184 + 22 bytes, or 176 + 30 with a PCR.
  while (!rest.empty()) {
    const bool pcrHere = first && withPcr;
    const size_t room = kTsPacketSize - 4 - (pcrHere ? 8 : 0);
    const size_t take = rest.size() < room ? rest.size() : room;
    AppendPacket(out, pid, first, rest.substr(0, take), pcrHere ? &pcrBase : nullptr);
    rest.remove_prefix(take);
    first = false;
  }
}

// Video frames fall every 40 ms and audio frames every 24 ms (1152 / 48000); on a tie video goes
// first. A missing stream gets the time 1e300, so it is never picked. The first frame at or after
// `seconds` stays pending for the next call.
void TTsMuxer::AppendUntil(double seconds, std::string& out) {
  const bool hasVideo = fProgram.VideoPid >= 0;
  const bool hasAudio = fProgram.AudioPid >= 0;
  for (;;) {
    const double videoTime =
        hasVideo ? static_cast<double>(fVideoFrame) / kPatternFramesPerSecond : 1e300;
    const double audioTime =
        hasAudio ? static_cast<double>(fAudioFrame) * kAudioFrameSamples / kAudioSampleRate : 1e300;
    const bool videoNext = videoTime <= audioTime;
    const double time = videoNext ? videoTime : audioTime;
    if (time >= seconds) {
      return;
    }
    // PSI is checked once per frame, so it goes out with the first frame at or after each 100 ms
    // mark.
    if (time >= fNextPsi) {
      AppendPsi(out);
      fNextPsi += kPsiInterval;
    }
    // For example, video frame 3 at 0.12 s gives 90000 + 10800 = 100800 ticks and a PTS of 127800.
    const uint64_t clock = kClockStart + static_cast<uint64_t>(time * kClockHz + 0.5);
    const int pid = videoNext ? fProgram.VideoPid : fProgram.AudioPid;
    // A PCR goes with every frame of the PCR PID, or on its own packet before each video frame
    // (each audio frame for radio) when the PCR PID carries no stream of its own.
    const bool ownPcrPid =
        fProgram.PcrPid != fProgram.VideoPid && fProgram.PcrPid != fProgram.AudioPid;
    if (ownPcrPid && (videoNext || !hasVideo)) {
      AppendPcrOnly(out, clock);
    }
    const bool withPcr = pid == fProgram.PcrPid;
    if (videoNext) {
      const auto& frames = fClip->VideoFrames;
      // Frames repeat through the clip by modulo, while the clock follows the total frame count.
      AppendPes(out, pid, 0xE0, frames[static_cast<size_t>(fVideoFrame) % frames.size()],
                clock + kPresentationDelay, withPcr, clock);
      ++fVideoFrame;
    } else {
      AppendPes(out, pid, 0xC0, fClip->AudioFrame, clock + kPresentationDelay, withPcr, clock);
      ++fAudioFrame;
    }
  }
}

}  // namespace sim
