#include "app/Sha256.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t kRound[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

constexpr std::uint32_t RotateRight(std::uint32_t x, int n) {
  return (x >> n) | (x << (32 - n));
}

}  // namespace

TSha256::TSha256() {
  Reset();
}

void TSha256::Reset() {
  fState = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
            0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  fBlockUsed = 0;
  fLength = 0;
}

void TSha256::Compress(const std::uint8_t* block) {
  std::uint32_t w[64];
  for (int i = 0; i < 16; ++i) {
    w[i] = (std::uint32_t{block[4 * i]} << 24) | (std::uint32_t{block[4 * i + 1]} << 16) |
           (std::uint32_t{block[4 * i + 2]} << 8) | std::uint32_t{block[4 * i + 3]};
  }
  for (int i = 16; i < 64; ++i) {
    const std::uint32_t s0 =
        RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    const std::uint32_t s1 =
        RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  std::uint32_t a = fState[0], b = fState[1], c = fState[2], d = fState[3];
  std::uint32_t e = fState[4], f = fState[5], g = fState[6], h = fState[7];
  for (int i = 0; i < 64; ++i) {
    const std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    const std::uint32_t choose = (e & f) ^ (~e & g);
    const std::uint32_t t1 = h + s1 + choose + kRound[i] + w[i];
    const std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    const std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    const std::uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  fState[0] += a;
  fState[1] += b;
  fState[2] += c;
  fState[3] += d;
  fState[4] += e;
  fState[5] += f;
  fState[6] += g;
  fState[7] += h;
}

void TSha256::Update(const void* data, std::size_t size) {
  const auto* bytes = static_cast<const std::uint8_t*>(data);
  fLength += size;
  if (fBlockUsed > 0) {
    const std::size_t take = std::min(size, fBlock.size() - fBlockUsed);
    std::memcpy(fBlock.data() + fBlockUsed, bytes, take);
    fBlockUsed += take;
    bytes += take;
    size -= take;
    if (fBlockUsed < fBlock.size())
      return;
    Compress(fBlock.data());
    fBlockUsed = 0;
  }
  for (; size >= fBlock.size(); bytes += fBlock.size(), size -= fBlock.size())
    Compress(bytes);
  if (size > 0) {
    std::memcpy(fBlock.data(), bytes, size);
    fBlockUsed = size;
  }
}

TSha256::TDigest TSha256::Finish() {
  const std::uint64_t bits = fLength * 8;
  // One 0x80 byte, zeros up to 56 bytes into a block, then the length in bits, big-endian.
  const std::uint8_t one = 0x80;
  Update(&one, 1);
  const std::uint8_t zeros[64] = {};
  Update(zeros, (fBlockUsed <= 56 ? 56 : 120) - fBlockUsed);
  std::uint8_t length[8];
  for (int i = 0; i < 8; ++i)
    length[i] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Update(length, sizeof length);
  TDigest digest;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 4; ++j)
      digest[4 * i + j] = static_cast<std::uint8_t>(fState[i] >> (24 - 8 * j));
  }
  Reset();
  return digest;
}

std::string TSha256::Hex(const TDigest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    hex += kDigits[byte >> 4];
    hex += kDigits[byte & 15];
  }
  return hex;
}

std::string TSha256::HexOf(std::string_view data) {
  TSha256 sha;
  sha.Update(data);
  return Hex(sha.Finish());
}

bool FileSha256(const std::string& path, std::string& hex) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return false;
  }
  TSha256 sha;
  std::vector<std::uint8_t> buffer(1 << 16);
  for (;;) {
    const ssize_t n = read(fd, buffer.data(), buffer.size());
    if (n == 0)
      break;
    if (n < 0) {
      if (errno == EINTR)
        continue;
      close(fd);
      return false;
    }
    sha.Update(buffer.data(), static_cast<std::size_t>(n));
  }
  close(fd);
  hex = TSha256::Hex(sha.Finish());
  return true;
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64)
    return false;
  for (const char c : text) {
    const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit)
      return false;
  }
  return true;
}
