/*
 * Each object wraps one libcrypto digest context. The constructor allocates and initialises it,
 * Update feeds it, and Finish reads the digest and reinitialises it so the same object can hash
 * another message. The file helpers feed it a regular file in 64 KiB reads and hand back the
 * hexadecimal form.
 */
#include "app/Sha256.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <new>
#include <vector>

TSha256::TSha256() : fContext(EVP_MD_CTX_new()) {
  if (fContext == nullptr)
    throw std::bad_alloc();
  Reset();
}

TSha256::~TSha256() {
  EVP_MD_CTX_free(fContext);
}

void TSha256::Reset() {
  // Fails only when the library cannot allocate its state.
  if (EVP_DigestInit_ex(fContext, EVP_sha256(), nullptr) != 1)
    throw std::bad_alloc();
}

void TSha256::Update(const void* data, std::size_t size) {
  if (size > 0)
    EVP_DigestUpdate(fContext, data, size);
}

TSha256::TDigest TSha256::Finish() {
  TDigest digest{};
  unsigned int length = 0;
  EVP_DigestFinal_ex(fContext, digest.data(), &length);
  Reset();
  return digest;
}

std::string TSha256::Hex(const TDigest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(2 * digest.size());
  for (const std::uint8_t byte : digest) {
    // High nibble first: the byte 0x3c gives "3" and then "c".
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

bool DescriptorSha256(int fd, std::string& hex) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  TSha256 sha;
  std::vector<std::uint8_t> buffer(1 << 16);
  off_t offset = 0;
  for (;;) {
    // pread takes an explicit offset, so the descriptor's own position never moves. Reading starts
    // at offset 0, and a read of 0 bytes marks the end of the file.
    const ssize_t n = pread(fd, buffer.data(), buffer.size(), offset);
    if (n == 0)
      break;
    if (n < 0) {
      // A read interrupted by a signal is retried at the same offset.
      if (errno == EINTR)
        continue;
      return false;
    }
    sha.Update(buffer.data(), static_cast<std::size_t>(n));
    offset += n;
  }
  hex = TSha256::Hex(sha.Finish());
  return true;
}

bool FileSha256(const std::string& path, std::string& hex) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  const bool read = DescriptorSha256(fd, hex);
  close(fd);
  return read;
}

bool IsSha256Hex(std::string_view text) {
  if (text.size() != 64)
    return false;
  for (const char c : text) {
    // Upper-case digits pass here too; UpdateSettings lowers them before any comparison.
    const bool digit = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (!digit)
      return false;
  }
  return true;
}
