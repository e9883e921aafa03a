// The downloaded installer on disk, held open from the save to the start, so that the file that
// is checked is the file that runs whatever happens to its name meanwhile.
//
// The save replaces whatever has the name (a file or a link; never what a link points to) by a
// new file that only this program creates, writes its bytes, and keeps a read-only descriptor
// of it; nobody else may write to it. The digest is taken from that descriptor, the mode is set
// through it and the program is started from it.
#pragma once

#include <cstddef>
#include <string>

class TInstallerFile {
 public:
  TInstallerFile() = default;
  ~TInstallerFile();
  TInstallerFile(const TInstallerFile&) = delete;
  TInstallerFile& operator=(const TInstallerFile&) = delete;

  // Saves size bytes as path, releasing any file held before. Raises EFCreateError ("Cannot
  // create file ...") when the file cannot be made, EWriteError when the bytes cannot all be
  // written (the partial file is then removed).
  void Save(const std::string& path, const void* data, std::size_t size);
  // Lets go of the file (it stays on disk).
  void Release();

  bool IsHeld() const { return fFd >= 0; }
  const std::string& Path() const { return fPath; }
  // The SHA-256 of the file's content in lower-case hexadecimal; false when none is held or
  // it cannot be read.
  bool Sha256(std::string& hex) const;
  // Makes the file executable for those who may read it; false when that fails.
  bool MakeExecutable() const;
  // A read-only descriptor of the file (-1 when none is held); it stays ours.
  int Descriptor() const { return fFd; }

 private:
  int fFd = -1;
  std::string fPath;
};
