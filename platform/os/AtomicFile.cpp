#include "platform/os/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/os/Path.h"

namespace os {

namespace {

int WriteAll(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    const ssize_t n = write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      return errno;
    }
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

// Whether an existing target may be replaced. Write permission is judged by the mode bits as
// well as by access(): the superuser passes every access() check, but a file that nobody may
// write is meant to stay as it is.
int CheckTarget(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0)
    return errno == ENOENT ? 0 : errno;
  if (S_ISLNK(st.st_mode))
    return ELOOP;
  if (!S_ISREG(st.st_mode))
    return S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
  if ((st.st_mode & S_IWUSR) == 0 || access(path.c_str(), W_OK) != 0)
    return EACCES;
  return 0;
}

}  // namespace

int ReplaceFileAtomically(const std::string& path, const std::string& data, mode_t mode) {
  if (path.empty())
    return ENOENT;
  if (const int error = CheckTarget(path))
    return error;

  const std::string folder = FolderOf(path);
  std::string pattern = folder + "." + FileNameOf(path) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0)
    return errno;

  int error = fchmod(fd, mode) != 0 ? errno : 0;
  if (error == 0)
    error = WriteAll(fd, data);
  if (error == 0 && fsync(fd) != 0)
    error = errno;
  if (close(fd) != 0 && error == 0)
    error = errno;
  // The check above and the rename below are not one step; rename() replaces a symbolic link
  // itself rather than writing through it, so a link planted in between is not followed.
  if (error == 0 && rename(name.data(), path.c_str()) != 0)
    error = errno;
  if (error != 0) {
    unlink(name.data());
    return error;
  }
  const std::string dirName = folder.empty() ? "." : folder;
  const int dirFd = open(dirName.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);  // Makes the rename itself durable; failure here loses nothing already written.
    close(dirFd);
  }
  return 0;
}

bool ReadWholeFile(const std::string& path, std::string& data) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0)
    return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    const int error = S_ISDIR(st.st_mode) ? EISDIR : errno;
    close(fd);
    errno = error;
    return false;
  }
  data.clear();
  char chunk[65536];
  for (;;) {
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR)
        continue;
      const int error = errno;
      close(fd);
      errno = error;
      return false;
    }
    if (n == 0)
      break;
    data.append(chunk, static_cast<std::size_t>(n));
  }
  close(fd);
  return true;
}

}  // namespace os
