#include "tools/simulator/TestPattern.h"

#include <map>
#include <mutex>

namespace sim {

namespace {

// Writes MPEG bit fields, most significant bit first.
class TBitWriter {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      fCurrent = static_cast<uint8_t>((fCurrent << 1) | ((value >> i) & 1));
      if (++fCount == 8) {
        fBytes.push_back(static_cast<char>(fCurrent));
        fCurrent = 0;
        fCount = 0;
      }
    }
  }
  // next_start_code(): zero bits up to the byte boundary.
  void Align() {
    while (fCount != 0) {
      Put(0, 1);
    }
  }
  void StartCode(uint8_t code) {
    Align();
    Put(0x000001, 24);
    Put(code, 8);
  }
  std::string Take() {
    Align();
    return std::move(fBytes);
  }

 private:
  std::string fBytes;
  uint8_t fCurrent = 0;
  int fCount = 0;
};

struct TYCbCr {
  uint8_t Y, Cb, Cr;
};

// 75% colour bars in BT.601 levels: white, yellow, cyan, green, magenta, red, blue, black.
constexpr TYCbCr kBars[8] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                             {84, 184, 198},  {65, 100, 212}, {35, 212, 114}, {16, 128, 128}};

constexpr int kBarsHeight = 192;
constexpr int kRampHeight = 48;
constexpr int kMovingWidth = 32;

int SizeOf(int value) {
  int magnitude = value < 0 ? -value : value;
  int size = 0;
  while (magnitude > 0) {
    ++size;
    magnitude >>= 1;
  }
  return size;
}

// dct_dc_size_luminance and dct_dc_size_chrominance codes of ISO/IEC 11172-2, sizes 0..8.
constexpr struct {
  uint32_t Code;
  int Bits;
} kLumaDcSize[9] = {{0x4, 3}, {0x0, 2},  {0x1, 2},  {0x5, 3}, {0x6, 3},
                    {0xE, 4}, {0x1E, 5}, {0x3E, 6}, {0x7E, 7}},
  kChromaDcSize[9] = {{0x0, 2},  {0x1, 2},  {0x2, 2},  {0x6, 3}, {0xE, 4},
                      {0x1E, 5}, {0x3E, 6}, {0x7E, 7}, {0xFE, 8}};

void PutIntraBlock(TBitWriter& bits, int dc, int& predictor, bool luma) {
  const int difference = dc - predictor;
  predictor = dc;
  const int size = SizeOf(difference);
  const auto& code = luma ? kLumaDcSize[size] : kChromaDcSize[size];
  bits.Put(code.Code, code.Bits);
  if (size > 0) {
    // Negative differences are sent as difference + 2^size - 1.
    const int field = difference > 0 ? difference : difference + (1 << size) - 1;
    bits.Put(static_cast<uint32_t>(field), size);
  }
  bits.Put(0x2, 2);  // end_of_block: no AC coefficients
}

int BlockMean(const std::vector<uint8_t>& plane, int stride, int x0, int y0) {
  int sum = 0;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      sum += plane[static_cast<size_t>((y0 + y) * stride + x0 + x)];
    }
  }
  return (sum + 32) / 64;
}

}  // namespace

TPicture PatternPicture(int variant, int frame) {
  TPicture picture;
  const int w = kPatternWidth, h = kPatternHeight, cw = w / 2;
  picture.Y.assign(static_cast<size_t>(w * h), 16);
  picture.Cb.assign(static_cast<size_t>(cw * (h / 2)), 128);
  picture.Cr.assign(static_cast<size_t>(cw * (h / 2)), 128);
  const int barWidth = w / 8;
  const int movingX = (frame % kPatternLoopFrames) * (w / kPatternLoopFrames);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint8_t luma;
      if (y < kBarsHeight) {
        const TYCbCr& bar = kBars[(x / barWidth + variant) % 8];
        luma = bar.Y;
        if (y % 2 == 0 && x % 2 == 0) {
          const size_t c = static_cast<size_t>((y / 2) * cw + x / 2);
          picture.Cb[c] = bar.Cb;
          picture.Cr[c] = bar.Cr;
        }
      } else if (y < kBarsHeight + kRampHeight) {
        luma = static_cast<uint8_t>(16 + (x / 8) * 219 / (w / 8 - 1));
      } else {
        const int dx = (x - movingX + w) % w;
        luma = dx < kMovingWidth ? 235 : 16;
      }
      picture.Y[static_cast<size_t>(y * w + x)] = luma;
    }
  }
  return picture;
}

std::string EncodeIntraFrame(const TPicture& picture, int frameNumber) {
  TBitWriter bits;
  const int w = kPatternWidth, h = kPatternHeight;
  // Sequence header: size, square pixels, 25 frames/s, 1.5 Mbit/s, a 40 KiB VBV buffer.
  bits.StartCode(0xB3);
  bits.Put(w, 12);
  bits.Put(h, 12);
  bits.Put(1, 4);
  bits.Put(3, 4);
  bits.Put(1500000 / 400, 18);
  bits.Put(1, 1);
  bits.Put(20, 10);
  bits.Put(0, 1);  // constrained_parameters_flag: 432 macroblocks exceed the constraint
  bits.Put(0, 1);  // default intra quantiser matrix
  bits.Put(0, 1);  // default non-intra quantiser matrix
  // GOP header: a time code for this frame, closed GOP.
  const int seconds = frameNumber / kPatternFramesPerSecond;
  bits.StartCode(0xB8);
  bits.Put(0, 1);
  bits.Put(0, 5);
  bits.Put(static_cast<uint32_t>(seconds / 60 % 60), 6);
  bits.Put(1, 1);
  bits.Put(static_cast<uint32_t>(seconds % 60), 6);
  bits.Put(static_cast<uint32_t>(frameNumber % kPatternFramesPerSecond), 6);
  bits.Put(1, 1);  // closed_gop
  bits.Put(0, 1);  // broken_link
  // Picture header: temporal reference 0, intra-coded, variable VBV delay.
  bits.StartCode(0x00);
  bits.Put(0, 10);
  bits.Put(1, 3);
  bits.Put(0xFFFF, 16);
  bits.Put(0, 1);  // extra_bit_picture

  const int cw = w / 2;
  for (int mbY = 0; mbY < h / 16; ++mbY) {
    bits.StartCode(static_cast<uint8_t>(mbY + 1));
    bits.Put(8, 5);  // quantizer_scale; unused by DC-only blocks
    bits.Put(0, 1);  // extra_bit_slice
    int predictorY = 128, predictorCb = 128, predictorCr = 128;
    for (int mbX = 0; mbX < w / 16; ++mbX) {
      bits.Put(1, 1);  // macroblock_address_increment 1
      bits.Put(1, 1);  // macroblock_type: intra
      for (int block = 0; block < 4; ++block) {
        const int x = mbX * 16 + (block % 2) * 8, y = mbY * 16 + (block / 2) * 8;
        PutIntraBlock(bits, BlockMean(picture.Y, w, x, y), predictorY, true);
      }
      PutIntraBlock(bits, BlockMean(picture.Cb, cw, mbX * 8, mbY * 8), predictorCb, false);
      PutIntraBlock(bits, BlockMean(picture.Cr, cw, mbX * 8, mbY * 8), predictorCr, false);
    }
  }
  return bits.Take();
}

std::string SilentAudioFrame() {
  // Header: sync, MPEG-1, Layer II, no CRC; 64 kbit/s, 48 kHz, no padding; mono. With every
  // bit allocation zero no subband carries samples; the rest of the frame is zero.
  std::string frame(192, '\0');
  frame[0] = '\xFF';
  frame[1] = '\xFD';
  frame[2] = '\x44';
  frame[3] = '\xC0';
  return frame;
}

std::shared_ptr<const TPatternClip> PatternClip(int variant) {
  static std::mutex mutex;
  static std::map<int, std::shared_ptr<const TPatternClip>> cache;
  variant = ((variant % 8) + 8) % 8;
  std::lock_guard lock(mutex);
  auto& slot = cache[variant];
  if (!slot) {
    auto clip = std::make_shared<TPatternClip>();
    for (int frame = 0; frame < kPatternLoopFrames; ++frame) {
      clip->VideoFrames.push_back(EncodeIntraFrame(PatternPicture(variant, frame), frame));
    }
    clip->AudioFrame = SilentAudioFrame();
    slot = std::move(clip);
  }
  return slot;
}

}  // namespace sim
