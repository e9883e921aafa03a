// SHA-256: the digest that decides whether a downloaded installer may run. The digest itself is
// computed by libcrypto; this is the small interface the program uses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// libcrypto's digest state.
struct evp_md_ctx_st;

class TSha256 {
 public:
  using TDigest = std::array<std::uint8_t, 32>;

  TSha256();
  ~TSha256();
  TSha256(const TSha256&) = delete;
  TSha256& operator=(const TSha256&) = delete;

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

  evp_md_ctx_st* fContext;
};

// The SHA-256 of the file at path in lower-case hexadecimal; false when it cannot be opened or
// read (a folder, a missing file, no read permission).
bool FileSha256(const std::string& path, std::string& hex);
// The same for the whole content of an open file, read from its start whatever the
// descriptor's position (which is left as it was); false when it is not a regular file or a
// read fails.
bool DescriptorSha256(int fd, std::string& hex);

// True for exactly 64 hexadecimal digits (either case).
bool IsSha256Hex(std::string_view text);
