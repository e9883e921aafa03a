// Byte streams: the abstract `TStream`, memory and file streams.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

class TStream {
 public:
  virtual ~TStream() = default;

  // Reads up to count bytes; returns how many were read (0 at the end).
  virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
  // Writes up to count bytes; returns how many were written.
  virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
  // Moves the position and returns the new one. Seeking before the start raises EStreamError.
  virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

  std::int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(std::int64_t position) { Seek(position, soBeginning); }
  virtual std::int64_t Size();
  virtual void SetSize(std::int64_t size) = 0;

  // Read or write exactly count bytes, raising EReadError / EWriteError otherwise.
  void ReadBuffer(void* buffer, std::int64_t count);
  void WriteBuffer(const void* buffer, std::int64_t count);
  // Copies count bytes from the source's current position (the whole source from its start when
  // count is 0) and returns how many were copied.
  std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

// The storage of a memory stream. Small blocks come from malloc and grow with realloc. A block
// of 512 KiB or more is its own mapping, 2 MiB aligned and in whole 2 MiB units, marked for huge
// pages: the first write to fresh memory then costs one fault per 2 MiB instead of one per page
// (on a virtual machine each of those also costs the host a fault), and growing moves the pages
// with mremap rather than copying them. Bytes reserved but not yet written take no physical
// memory, so a stream that grows to N bytes peaks within a few MiB of N.
class TMemoryBlock {
 public:
  TMemoryBlock() = default;
  TMemoryBlock(const TMemoryBlock& other);
  TMemoryBlock& operator=(const TMemoryBlock& other);
  TMemoryBlock(TMemoryBlock&& other) noexcept;
  TMemoryBlock& operator=(TMemoryBlock&& other) noexcept;
  ~TMemoryBlock();

  std::uint8_t* data() { return fData; }
  const std::uint8_t* data() const { return fData; }
  std::size_t size() const { return fSize; }
  // Grows or shrinks the block; new bytes are not initialised. Raises std::bad_alloc.
  void resize(std::size_t size);
  void clear() { resize(0); }
  void shrink_to_fit() {}
  // About to write up to `end`: pages of a large block are faulted in a few MiB at a time with
  // one call, ahead of the writes, instead of one fault per page. Never beyond `end` + 2 MiB.
  void PrepareWrite(std::size_t end);

 private:
  std::uint8_t* fData = nullptr;
  std::size_t fSize = 0;
  std::size_t fPrefaulted = 0;
  // Length of the mapping of a large block; 0 while the block is from malloc.
  std::size_t fMapLength = 0;

  void Release();
};

// A stream over a growable block of memory. Growth is amortised; SetSize presizes exactly.
class TMemoryStream : public TStream {
 public:
  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  std::int64_t Size() override { return fSize; }
  void SetSize(std::int64_t size) override;

  // Capacity reserved beyond Size(); for tests of the bounded presizing rules.
  std::int64_t Capacity() const { return static_cast<std::int64_t>(fData.size()); }
  // Size() without the stream protocol, for const readers.
  std::int64_t DataSize() const { return fSize; }
  void Clear();
  // Room for `count` bytes at the position, for a producer that fills memory in place (a
  // socket receive): returns where they go; Size() and Position() change only with Commit.
  std::uint8_t* WriteWindow(std::int64_t count);
  // Takes `count` bytes written into the window: the position moves past them.
  void Commit(std::int64_t count);
  const std::uint8_t* Memory() const { return fData.data(); }
  std::uint8_t* Memory() { return fData.data(); }

  // Raise EFOpenError / EFCreateError with the framework's texts.
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);
  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& target);

 private:
  void Reserve(std::int64_t capacity);

  TMemoryBlock fData;
  std::int64_t fSize = 0;
  std::int64_t fPosition = 0;
};

// A stream whose data is a std::string (8-bit text).
class TStringStream : public TMemoryStream {
 public:
  TStringStream() = default;
  explicit TStringStream(const std::string& text);
  std::string DataString() const;
};

enum TFileMode : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

// A stream over a file. fmCreate creates or truncates the file (mode 0666 minus the umask);
// failures raise EFCreateError "Cannot create file \"%s\". %s" or EFOpenError
// "Cannot open file \"%s\". %s" with the system's error text.
class TFileStream : public TStream {
 public:
  TFileStream(const std::string& fileName, unsigned mode);
  ~TFileStream() override;
  TFileStream(const TFileStream&) = delete;
  TFileStream& operator=(const TFileStream&) = delete;

  std::int64_t Read(void* buffer, std::int64_t count) override;
  std::int64_t Write(const void* buffer, std::int64_t count) override;
  std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
  void SetSize(std::int64_t size) override;
  const std::string& FileName() const { return fFileName; }

 private:
  std::string fFileName;
  int fFd = -1;
};

// The framework's error texts for files, with the system's message for errno.
std::string CannotCreateFileText(const std::string& fileName, int error);
std::string CannotOpenFileText(const std::string& fileName, int error);
