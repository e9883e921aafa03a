// SHA-256 (FIPS 180-4): the digest that decides whether a downloaded installer may run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class TSha256 {
 public:
  using TDigest = std::array<std::uint8_t, 32>;

  TSha256();

  // Appends bytes to the message; may be called any number of times before Finish.
  void Update(const void* data, std::size_t size);
  void Update(std::string_view data) { Update(data.data(), data.size()); }
  // Pads the message and returns its digest. The object then starts a new, empty message.
  TDigest Finish();

  // Lower-case hexadecimal, 64 characters.
  static std::string Hex(const TDigest& digest);
  static std::string HexOf(std::string_view data);

 private:
  void Reset();
  void Compress(const std::uint8_t* block);

  std::array<std::uint32_t, 8> fState;
  std::array<std::uint8_t, 64> fBlock;
  std::size_t fBlockUsed = 0;
  std::uint64_t fLength = 0;  // message length in bytes
};

// The SHA-256 of the file at path in lower-case hexadecimal; false when it cannot be opened or
// read (a folder, a missing file, no read permission).
bool FileSha256(const std::string& path, std::string& hex);

// True for exactly 64 hexadecimal digits (either case).
bool IsSha256Hex(std::string_view text);
