// Shared pieces of the skin manager tests: a fresh headless screen and application per test, a
// temporary skin directory, form-data text for a manager with a stored skin, and a control that
// records the skin commands it receives.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "framework/FormReader.h"
#include "framework/Forms.h"
#include "platform/WindowManager.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"

namespace skin_test {

using TBytes = std::vector<std::uint8_t>;

inline TBytes ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::string& path, const TBytes& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
}

inline void WriteText(const std::string& path, const std::string& text) {
  WriteBytes(path, TBytes(text.begin(), text.end()));
}

// Binary form-data value: hex digits in braces.
inline std::string FormHex(const TBytes& bytes) {
  std::string out = "{";
  char digits[3];
  for (std::uint8_t b : bytes) {
    std::snprintf(digits, sizeof digits, "%02X", b);
    out += digits;
  }
  return out + "}";
}

// A folder under the test's temporary folder, removed afterwards.
class TTempDir {
 public:
  TTempDir()
      : fPath(::testing::TempDir() + "skinmgr_" + std::to_string(getpid()) + "_" +
              std::to_string(++fCount)) {
    std::filesystem::remove_all(fPath);
    std::filesystem::create_directories(fPath);
  }
  ~TTempDir() { std::filesystem::remove_all(fPath); }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;
  const std::string& Path() const { return fPath; }

 private:
  static inline int fCount = 0;
  std::string fPath;
};

// A windowed control that records every skin command but CMD_IS_SKINNED; a skinned one answers
// that command with 1. Commands 1 to 3 count as "for me" only when they carry `bound`.
class TCommandRecorder : public TCustomControl {
 public:
  struct TReceived {
    int command;
    LPARAM lParam;
    bool skinChanging;  // the process-wide flag when the command arrived
  };

  TCommandRecorder(TComponent* owner, bool skinned, const void* bound = nullptr)
      : TCustomControl(owner), fSkinned(skinned), fBound(bound) {
    TWndMethod base = WindowProc;
    WindowProc = [this, base](TMessage& m) {
      if (m.Msg == SM_SKINCMD) {
        const int command = SkinCommandOf(m.WParam);
        if (command == CMD_IS_SKINNED) {
          if (fSkinned) {
            m.Result = 1;
            m.LParam = 1;
            return;
          }
        } else {
          Received.push_back({command, m.LParam, SkinChanging});
          if (command == CMD_SKIN_NEW && SkinCommandConcerns(command, m.LParam, fBound))
            ++SkinNewForMe;
        }
      }
      base(m);
    };
  }

  std::vector<int> Commands() const {
    std::vector<int> out;
    for (const TReceived& r : Received)
      out.push_back(r.command);
    return out;
  }

  std::vector<TReceived> Received;
  int SkinNewForMe = 0;

 private:
  bool fSkinned;
  const void* fBound;
};

class SkinManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WindowManager().Reset();
    fApp = new TApplication(nullptr);
    fApp->Initialize();  // installs the skin engine's hooks over the framework
    RegisterSkinManagerClass();
    TskSkinManager::SetProgramFolder(fProgram.Path() + "/");
  }
  void TearDown() override {
    delete fApp;
    TskSkinManager::SetProgramFolder("");
    WindowManager().Reset();
  }

  // A form whose form data holds one manager with the given properties.
  TForm* FormWithManager(const std::string& managerProperties) {
    auto* form = new TForm(fApp);
    ReadComponentFromText(*form, "object Form: TForm\n  object skSkinManager1: TskSkinManager\n" +
                                     managerProperties + "  end\nend\n");
    return form;
  }
  static TskSkinManager* ManagerOf(TForm* form) {
    return dynamic_cast<TskSkinManager*>(form->FindComponent("skSkinManager1"));
  }
  // "InternalSkins = <item ... end>" with one stored container.
  static std::string StoredSkin(const std::string& name, const TBytes& container) {
    return "    InternalSkins = <\n      item\n        Name = '" + name +
           "'\n        Data = " + FormHex(container) + "\n      end>\n";
  }

  TApplication* fApp = nullptr;
  TTempDir fProgram;  // the program's folder
};

}  // namespace skin_test
