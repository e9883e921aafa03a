// Records the skin engine's messages while a test runs, and puts the previous handler back.
#pragma once

#include <string>
#include <vector>

#include "skin/store/SkinMessages.h"

class TSkinMessageRecorder {
 public:
  TSkinMessageRecorder()
      : fPrevious(SetSkinMessageHandler([this](TskMessageKind kind, const std::string& text) {
          Messages.push_back(std::string(SkinMessageCaption(kind)) + ": " + text);
        })) {}
  ~TSkinMessageRecorder() { SetSkinMessageHandler(fPrevious); }
  TSkinMessageRecorder(const TSkinMessageRecorder&) = delete;
  TSkinMessageRecorder& operator=(const TSkinMessageRecorder&) = delete;

  std::vector<std::string> Messages;  // "Caption: text"

 private:
  TskMessageHandler fPrevious;
};
