#include "app/InstallerFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/Sha256.h"
#include "framework/Exceptions.h"
#include "framework/Streams.h"
#include "platform/os/Path.h"

namespace {

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* bytes = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    bytes += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

TInstallerFile::~TInstallerFile() {
  Release();
}

void TInstallerFile::Release() {
  if (fFd >= 0)
    close(fFd);
  fFd = -1;
  fPath.clear();
}

void TInstallerFile::Save(const std::string& path, const void* data, std::size_t size) {
  Release();
  const std::string native = os::NativePath(path);
  // A file or link left under the name goes; what a link points to is never touched. Whatever
  // stays there (a folder, a file we may not remove) makes the exclusive creation below fail.
  unlink(native.c_str());
  // A new file of ours: never through a link, never one someone else made in between. Group
  // and others may read it at most.
  const int writer =
      open(native.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (writer < 0)
    throw EFCreateError(CannotCreateFileText(path, errno));
  if (!WriteAll(writer, data, size)) {
    close(writer);
    unlink(native.c_str());
    throw EWriteError("Stream write error");
  }
  // A program cannot be started from a file open for writing: the same file is opened again
  // read-only through its descriptor, and the writer closed.
  const std::string self = "/proc/self/fd/" + std::to_string(writer);
  const int reader = open(self.c_str(), O_RDONLY | O_CLOEXEC);
  const int error = errno;
  close(writer);
  if (reader < 0)
    throw EFCreateError(CannotCreateFileText(path, error));
  fFd = reader;
  fPath = path;
}

bool TInstallerFile::Sha256(std::string& hex) const {
  return fFd >= 0 && DescriptorSha256(fFd, hex);
}

bool TInstallerFile::MakeExecutable() const {
  struct stat st {};
  if (fFd < 0 || fstat(fFd, &st) != 0 || !S_ISREG(st.st_mode))
    return false;
  // Execute permission follows read permission: whoever may read the checked file may run it.
  const mode_t readBits = st.st_mode & (S_IRUSR | S_IRGRP | S_IROTH);
  return fchmod(fFd, (st.st_mode & 07777) | (readBits >> 2)) == 0;
}
