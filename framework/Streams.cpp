/*
 * Implements the byte streams. TStream's helpers build exact-count reads and writes, sizing and
 * copying on top of the virtual Read, Write and Seek of its subclasses. TMemoryStream keeps its
 * bytes in a TMemoryBlock, which uses malloc and realloc below 512 KiB and from there on a 2
 * MiB-aligned anonymous mapping marked for huge pages, grown with mremap. The memory stream grows
 * its capacity by half again at a time, prefaults pages ahead of writes and zero-fills any gap
 * left by seeking past the end. TFileStream wraps a POSIX descriptor, routes names through
 * os::NativePath and turns failures into the framework's exceptions and texts.
 */
#include "framework/Streams.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "framework/Exceptions.h"
#include "platform/os/Path.h"

namespace {

// strerror's text with a full stop appended when it lacks one; the two text builders below place
// it after their own sentence.
std::string SystemErrorText(int error) {
  std::string text = std::strerror(error);
  // The framework's texts end in a full stop, like the system messages they were written for.
  if (!text.empty() && text.back() != '.')
    text += '.';
  return text;
}

// From this size on a block is a huge-page mapping (a 1 MB download included).
constexpr std::size_t kLargeBlock = 512u << 10;
// The unit that large blocks are aligned to and rounded up to; MapAligned and resize both rely on
// it.
constexpr std::size_t kHugePage = 2u << 20;

// Rounds n up to a multiple of unit: RoundUp(600 KiB, 2 MiB) is 2 MiB, and RoundUp(2 MiB, 2 MiB)
// stays 2 MiB.
std::size_t RoundUp(std::size_t n, std::size_t unit) {
  return (n + unit - 1) / unit * unit;
}

// Maps `length` (a multiple of kHugePage) bytes at a kHugePage-aligned address, marked for huge
// pages; nullptr when the address space or memory is exhausted.
std::uint8_t* MapAligned(std::size_t length) {
  // Maps one huge page more than asked so that an aligned start is sure to lie inside, then unmaps
  // the head and tail around it. With raw 4 KiB past a 2 MiB boundary, aligned is the next
  // boundary, the head trimmed is 2 MiB minus 4 KiB and the tail left over is 4 KiB.
  void* raw = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED)
    return nullptr;
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(raw);
  const std::uintptr_t aligned = RoundUp(base, kHugePage);
  if (aligned > base)
    ::munmap(raw, aligned - base);
  const std::size_t tail = base + length + kHugePage - (aligned + length);
  if (tail > 0)
    ::munmap(reinterpret_cast<void*>(aligned + length), tail);
  // Without transparent huge pages this fails and the block works with small pages.
  ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
  return reinterpret_cast<std::uint8_t*>(aligned);
}

}  // namespace

// resize picks malloc or a mapping from the size alone, so a copy of a large block is a fresh
// mapping with nothing prefaulted.
TMemoryBlock::TMemoryBlock(const TMemoryBlock& other) {
  resize(other.fSize);
  if (fSize > 0)
    std::memcpy(fData, other.fData, fSize);
}

// Copies first and then moves in, so if the copy throws std::bad_alloc, *this keeps its old
// contents.
TMemoryBlock& TMemoryBlock::operator=(const TMemoryBlock& other) {
  if (this != &other) {
    TMemoryBlock copy(other);
    *this = std::move(copy);
  }
  return *this;
}

// The source is left empty, so its later Release frees nothing.
TMemoryBlock::TMemoryBlock(TMemoryBlock&& other) noexcept
    : fData(std::exchange(other.fData, nullptr)),
      fSize(std::exchange(other.fSize, 0)),
      fPrefaulted(std::exchange(other.fPrefaulted, 0)),
      fMapLength(std::exchange(other.fMapLength, 0)) {}

TMemoryBlock& TMemoryBlock::operator=(TMemoryBlock&& other) noexcept {
  if (this != &other) {
    Release();
    fData = std::exchange(other.fData, nullptr);
    fSize = std::exchange(other.fSize, 0);
    fPrefaulted = std::exchange(other.fPrefaulted, 0);
    fMapLength = std::exchange(other.fMapLength, 0);
  }
  return *this;
}

TMemoryBlock::~TMemoryBlock() {
  Release();
}

// fMapLength picks the deallocator: munmap for a mapping, free for malloc memory or a null
// pointer. Every field is reset, so the block can be grown again from scratch.
void TMemoryBlock::Release() {
  if (fMapLength > 0)
    ::munmap(fData, fMapLength);
  else
    std::free(fData);
  fData = nullptr;
  fSize = 0;
  fPrefaulted = 0;
  fMapLength = 0;
}

// Gated on fSize rather than on the mapping, and skipped once end lies inside what is already
// prefaulted. Example: fSize 4 MiB, fPrefaulted 0, end 100 KiB: pages from the start up to 2 MiB +
// 100 KiB (rounded down to a page) are populated and fPrefaulted becomes 2 MiB + 100 KiB, so later
// writes below that return at once.
void TMemoryBlock::PrepareWrite(std::size_t end) {
  constexpr std::size_t kAhead = 2u << 20;
  if (fSize < kLargeBlock || end <= fPrefaulted)
    return;
  const std::uintptr_t pageSize = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t base = reinterpret_cast<std::uintptr_t>(fData);
  const std::uintptr_t from = (base + fPrefaulted) & ~(pageSize - 1);
  const std::uintptr_t to = (base + std::min(fSize, end + kAhead)) & ~(pageSize - 1);
  if (to > from)
    ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
  fPrefaulted = std::min(fSize, end + kAhead);
}

// A size of 0 releases everything. A block stays on malloc only while it has never been mapped and
// stays under 512 KiB; once mapped it remains a mapping even when shrunk below that.
void TMemoryBlock::resize(std::size_t size) {
  if (size == 0) {
    Release();
    return;
  }
  if (fMapLength == 0 && size < kLargeBlock) {
    // If realloc fails, the old block and fSize stay as they were before std::bad_alloc is thrown.
    void* grown = std::realloc(fData, size);
    if (grown == nullptr)
      throw std::bad_alloc();
    fData = static_cast<std::uint8_t*>(grown);
  } else {
    // 600 KiB rounds to one 2 MiB unit. A first mapping copies min(fSize, size) old bytes; a
    // shorter length unmaps the surplus tail, which stays aligned because fData and length are
    // both 2 MiB multiples; a longer one first tries to grow in place (flags 0, so no move).
    const std::size_t length = RoundUp(size, kHugePage);
    if (fMapLength == 0) {
      std::uint8_t* mapped = MapAligned(length);
      if (mapped == nullptr)
        throw std::bad_alloc();
      if (fSize > 0)
        std::memcpy(mapped, fData, std::min(fSize, size));
      std::free(fData);
      fData = mapped;
      fPrefaulted = 0;
    } else if (length < fMapLength) {
      ::munmap(fData + length, fMapLength - length);
    } else if (length > fMapLength && ::mremap(fData, fMapLength, length, 0) == MAP_FAILED) {
      // No room to grow in place: the block moves, grown, onto a new aligned range, its pages
      // uncopied. Growing with mremap alone keeps the block one mapping, which mremap requires.
      std::uint8_t* mapped = MapAligned(length);
      if (mapped == nullptr)
        throw std::bad_alloc();
      // MREMAP_FIXED moves the old pages over the fresh aligned range, replacing it; only if that
      // fails are fSize bytes copied and the old mapping dropped.
      if (::mremap(fData, fMapLength, length, MREMAP_MAYMOVE | MREMAP_FIXED, mapped) ==
          MAP_FAILED) {
        std::memcpy(mapped, fData, fSize);
        ::munmap(fData, fMapLength);
      }
      fData = mapped;
    }
    // Set in every mapping branch, including when the length is unchanged.
    fMapLength = length;
  }
  fSize = size;
  // After a shrink fPrefaulted must not point past the end; after an mremap move the pages keep
  // their faulted state, so the value is kept.
  fPrefaulted = std::min(fPrefaulted, size);
}

std::string CannotCreateFileText(const std::string& fileName, int error) {
  return "Cannot create file \"" + fileName + "\". " + SystemErrorText(error);
}

std::string CannotOpenFileText(const std::string& fileName, int error) {
  return "Cannot open file \"" + fileName + "\". " + SystemErrorText(error);
}

// Saves the position, seeks to the end to learn the size and seeks back, so the stream must be
// seekable; TMemoryStream answers from fSize instead.
std::int64_t TStream::Size() {
  const std::int64_t position = Seek(0, soCurrent);
  const std::int64_t size = Seek(0, soEnd);
  Seek(position, soBeginning);
  return size;
}

// Short reads continue from where they stopped; a read of 0 or less throws EReadError, leaving the
// bytes already read in buffer.
void TStream::ReadBuffer(void* buffer, std::int64_t count) {
  auto* out = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const std::int64_t got = Read(out, count);
    if (got <= 0)
      throw EReadError("Stream read error");
    out += got;
    count -= got;
  }
}

// The same loop for writes: a write of 0 or less throws EWriteError.
void TStream::WriteBuffer(const void* buffer, std::int64_t count) {
  const auto* in = static_cast<const std::uint8_t*>(buffer);
  while (count > 0) {
    const std::int64_t put = Write(in, count);
    if (put <= 0)
      throw EWriteError("Stream write error");
    in += put;
    count -= put;
  }
}

// A count of 0 first rewinds the source and takes its whole size; an empty source then copies
// nothing. Data moves in chunks of up to 64 KiB, so 150 KiB goes as 64, 64 and 22 KiB.
std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count) {
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  std::vector<std::uint8_t> chunk(
      static_cast<std::size_t>(std::min<std::int64_t>(count, 64 * 1024)));
  std::int64_t copied = 0;
  while (copied < count) {
    const std::int64_t n =
        std::min<std::int64_t>(count - copied, static_cast<std::int64_t>(chunk.size()));
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    copied += n;
  }
  return copied;
}

// A position past the end, which Seek allows, reads as the end of the data.
std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count) {
  if (count <= 0 || fPosition >= fSize)
    return 0;
  const std::int64_t n = std::min(count, fSize - fPosition);
  std::memcpy(buffer, fData.data() + fPosition, static_cast<std::size_t>(n));
  fPosition += n;
  return n;
}

// Capacity grows to max(end, 1.5 x capacity): capacity 100 and end 120 reserve 150, while capacity
// 0 reserves exactly end. Reserve runs before PrepareWrite, which works on the block's new size.
std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count) {
  if (count <= 0)
    return 0;
  const std::int64_t end = fPosition + count;
  if (end > Capacity())
    Reserve(std::max(end, Capacity() + Capacity() / 2));
  fData.PrepareWrite(static_cast<std::size_t>(end));
  // Bytes between the old end and a position sought past it read as zeros.
  if (fPosition > fSize)
    std::memset(fData.data() + fSize, 0, static_cast<std::size_t>(fPosition - fSize));
  std::memcpy(fData.data() + fPosition, buffer, static_cast<std::size_t>(count));
  fPosition = end;
  fSize = std::max(fSize, end);
  return count;
}

// Grows as Write does, with a negative count taken as 0. The pointer stays valid until the block
// is next resized, which may move it.
std::uint8_t* TMemoryStream::WriteWindow(std::int64_t count) {
  const std::int64_t end = fPosition + std::max<std::int64_t>(count, 0);
  if (end > Capacity())
    Reserve(std::max(end, Capacity() + Capacity() / 2));
  fData.PrepareWrite(static_cast<std::size_t>(end));
  return fData.data() + fPosition;
}

// count is taken on trust: it must not exceed the count given to WriteWindow at the same position.
void TMemoryStream::Commit(std::int64_t count) {
  if (count <= 0)
    return;
  // A gap between the old end and the position reads as zeros, as with Write.
  if (fPosition > fSize)
    std::memset(fData.data() + fSize, 0, static_cast<std::size_t>(fPosition - fSize));
  fPosition += count;
  fSize = std::max(fSize, fPosition);
}

// Any target that is not negative is accepted, even past the end; Write and Commit zero-fill the
// gap later.
std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  std::int64_t target = offset;
  if (origin == soCurrent)
    target += fPosition;
  if (origin == soEnd)
    target += fSize;
  if (target < 0)
    throw EStreamError("Stream seek error");
  fPosition = target;
  return fPosition;
}

// Reserves exactly size, with no 1.5x growth; shrinking keeps the capacity, since Reserve only
// grows. New bytes are zeroed and the position is pulled back to the new end.
void TMemoryStream::SetSize(std::int64_t size) {
  if (size < 0)
    throw EStreamError("Stream size error");
  Reserve(size);
  if (size > fSize)
    std::memset(fData.data() + fSize, 0, static_cast<std::size_t>(size - fSize));
  fSize = size;
  if (fPosition > fSize)
    fPosition = fSize;
}

// Only grows; a std::bad_alloc from the block becomes the framework's EOutOfMemory.
void TMemoryStream::Reserve(std::int64_t capacity) {
  if (capacity <= Capacity())
    return;
  try {
    fData.resize(static_cast<std::size_t>(capacity));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  }
}

// clear releases the block; shrink_to_fit does nothing for TMemoryBlock.
void TMemoryStream::Clear() {
  fData.clear();
  fData.shrink_to_fit();
  fSize = 0;
  fPosition = 0;
}

// Open failures surface as EFOpenError from TFileStream; the file is closed when file goes out of
// scope, also on an exception.
void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// Always loads the whole source from its start, whatever its position; this stream is sized
// exactly and rewound, and the source is left at its end.
void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const std::int64_t size = source.Size();
  SetSize(size);
  fPosition = 0;
  if (size > 0)
    source.ReadBuffer(fData.data(), size);
}

// Writes all fSize bytes from the start, whatever this stream's position, which does not move.
void TMemoryStream::SaveToStream(TStream& target) {
  if (fSize > 0)
    target.WriteBuffer(fData.data(), fSize);
}

// Rewinds after writing so that reading starts at the first character.
TStringStream::TStringStream(const std::string& text) {
  Write(text.data(), static_cast<std::int64_t>(text.size()));
  SetPosition(0);
}

std::string TStringStream::DataString() const {
  return std::string(reinterpret_cast<const char*>(Memory()), static_cast<std::size_t>(DataSize()));
}

// fmCreate is compared as a whole value; any other mode is read only through its low two bits.
TFileStream::TFileStream(const std::string& fileName, unsigned mode) : fFileName(fileName) {
  // Names written for the classic platform ("c:\...", "\" separators) reach the file system
  // through the port's path rule; messages keep the name as the caller gave it.
  const std::string path = os::NativePath(fileName);
  if (mode == fmCreate) {
    fFd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fFd < 0)
      throw EFCreateError(CannotCreateFileText(fileName, errno));
    return;
  }
  int flags = O_RDONLY;
  // fmOpenReadWrite (2) gives O_RDWR; a low-bits value of 3 matches neither test and stays
  // read-only.
  if ((mode & 3) == fmOpenWrite)
    flags = O_WRONLY;
  if ((mode & 3) == fmOpenReadWrite)
    flags = O_RDWR;
  fFd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fFd < 0)
    throw EFOpenError(CannotOpenFileText(fileName, errno));
  struct stat info {};
  // Opening a directory read-only succeeds, so it is rejected here with EISDIR's text. The
  // descriptor is closed first because a constructor that throws runs no destructor.
  if (::fstat(fFd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fFd);
    fFd = -1;
    throw EFOpenError(CannotOpenFileText(fileName, EISDIR));
  }
}

TFileStream::~TFileStream() {
  if (fFd >= 0)
    ::close(fFd);
}

// Retries after EINTR; any other error returns 0, which ReadBuffer reports as EReadError.
std::int64_t TFileStream::Read(void* buffer, std::int64_t count) {
  for (;;) {
    const ssize_t n = ::read(fFd, buffer, static_cast<std::size_t>(count));
    if (n >= 0)
      return n;
    if (errno != EINTR)
      return 0;
  }
}

// As in Read: EINTR is retried and other errors return 0, which WriteBuffer turns into
// EWriteError.
std::int64_t TFileStream::Write(const void* buffer, std::int64_t count) {
  for (;;) {
    const ssize_t n = ::write(fFd, buffer, static_cast<std::size_t>(count));
    if (n >= 0)
      return n;
    if (errno != EINTR)
      return 0;
  }
}

// lseek allows positions past the end; only its error result throws.
std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const off_t result = ::lseek(fFd, static_cast<off_t>(offset), whence);
  if (result < 0)
    throw EStreamError("Stream seek error");
  return result;
}

// The position is not moved, even when it now lies past the new end.
void TFileStream::SetSize(std::int64_t size) {
  if (::ftruncate(fFd, static_cast<off_t>(size)) != 0)
    throw EStreamError("Stream size error");
}
