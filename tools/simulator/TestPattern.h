// A looping test picture, encoded without any codec library: MPEG-1 video of intra pictures
// whose 8x8 blocks carry only their DC coefficient (the pattern is flat within every block, so
// this is exact), and MPEG-1 Layer II audio frames of silence.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sim {

constexpr int kPatternWidth = 384;   // 24 macroblocks
constexpr int kPatternHeight = 288;  // 18 macroblocks
constexpr int kPatternFramesPerSecond = 25;
constexpr int kPatternLoopFrames = 48;  // the moving bar crosses the picture once per loop

// 4:2:0 picture, planes stored row by row.
struct TPicture {
  std::vector<uint8_t> Y, Cb, Cr;
};

// Colour bars (rotated by `variant`, so each channel looks different), a grey ramp and a white
// bar that moves 8 pixels per frame.
TPicture PatternPicture(int variant, int frame);

// One self-contained MPEG-1 video access unit: sequence header, GOP header and one intra
// picture, so that a decoder can start at any frame.
std::string EncodeIntraFrame(const TPicture& picture, int frameNumber);

// One MPEG-1 Layer II frame of silence: 48 kHz, mono, 64 kbit/s, 1152 samples, 192 bytes.
std::string SilentAudioFrame();
constexpr int kAudioFrameSamples = 1152;
constexpr int kAudioSampleRate = 48000;

// The encoded loop of one variant; built once and shared.
struct TPatternClip {
  std::vector<std::string> VideoFrames;
  std::string AudioFrame;
};
std::shared_ptr<const TPatternClip> PatternClip(int variant);

}  // namespace sim
