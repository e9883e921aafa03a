/*
 * Keeps one process-wide message handler in a function-local static that starts as the
 * standard-error writer; SetSkinMessageHandler swaps it, turning an empty handler back into the
 * writer, and ShowSkinMessage calls whatever is installed, so the call never meets an empty
 * handler.
 */
#include "skin/store/SkinMessages.h"

#include <cstdio>
#include <utility>

namespace {

void WriteToStandardError(TskMessageKind kind, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", SkinMessageCaption(kind), text.c_str());
}

TskMessageHandler& Installed() {
  static TskMessageHandler handler = WriteToStandardError;
  return handler;
}

}  // namespace

const char* SkinMessageCaption(TskMessageKind kind) {
  switch (kind) {
    case TskMessageKind::mkWarning:
      return "Warning";
    case TskMessageKind::mkError:
      return "Error";
    case TskMessageKind::mkInformation:
      return "Information";
    case TskMessageKind::mkConfirm:
      return "Confirm";
  }
  // Reached only for a value outside the four enumerators, such as one cast from an integer.
  return "Warning";
}

TskMessageHandler SetSkinMessageHandler(TskMessageHandler handler) {
  TskMessageHandler previous = std::exchange(Installed(), std::move(handler));
  if (!Installed())
    Installed() = WriteToStandardError;
  return previous;
}

void ShowSkinMessage(TskMessageKind kind, const std::string& text) {
  Installed()(kind, text);
}
