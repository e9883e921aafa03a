// The skin engine's own message boxes. Where a message reaches the user is decided by the
// installed handler: the window layer installs one that shows a modal box with the caption of
// the kind; until then (and in tests) messages go to the default handler, which writes them to
// the standard error stream.
#pragma once

#include <functional>
#include <string>

enum class TskMessageKind { mkWarning, mkError, mkInformation, mkConfirm };

// "Warning", "Error", "Information" or "Confirm".
const char* SkinMessageCaption(TskMessageKind kind);

using TskMessageHandler = std::function<void(TskMessageKind kind, const std::string& text)>;

// Installs a handler and returns the one it replaces; an empty handler restores the default.
TskMessageHandler SetSkinMessageHandler(TskMessageHandler handler);

// Shows a message through the installed handler (user-interface thread only).
void ShowSkinMessage(TskMessageKind kind, const std::string& text);
