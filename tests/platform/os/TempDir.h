// A scratch folder for one test, removed with everything in it when the test ends.
#pragma once

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

class TTempDir {
 public:
  explicit TTempDir(const std::string& tag = "p1-os") {
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    fPath = mkdtemp(pattern.data());
  }
  ~TTempDir() {
    std::error_code ignored;
    // Read-only folders made by a test are opened up again so that they can be removed.
    for (auto it = std::filesystem::recursive_directory_iterator(fPath, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
      if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
        chmod(it->path().c_str(), 0700);
      }
    }
    chmod(fPath.c_str(), 0700);
    std::filesystem::remove_all(fPath, ignored);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Path() const { return fPath; }
  std::string operator/(const std::string& name) const { return fPath + "/" + name; }

 private:
  std::string fPath;
};

inline void WriteTextFile(const std::string& path, const std::string& text, mode_t mode = 0644) {
  std::ofstream(path, std::ios::binary) << text;
  chmod(path.c_str(), mode);
}

inline std::string ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable for the scope of one test.
class TScopedEnv {
 public:
  TScopedEnv(const char* name, const char* value) : fName(name) {
    if (const char* old = std::getenv(name)) {
      fOld = old;
      fHadOld = true;
    }
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~TScopedEnv() {
    if (fHadOld) {
      setenv(fName.c_str(), fOld.c_str(), 1);
    } else {
      unsetenv(fName.c_str());
    }
  }
  TScopedEnv(const TScopedEnv&) = delete;
  TScopedEnv& operator=(const TScopedEnv&) = delete;

 private:
  std::string fName, fOld;
  bool fHadOld = false;
};
