// Skinning from outside: the thread hook of the default skin manager watches every window of the
// user-interface thread being activated and destroyed, and attaches skinning to the windows it
// accepts. A framework form without a frame provider of its own gets one at its first
// activation (with the plain window menu, no list of skins); a TvkProvider records each
// attachment, so that no window is examined twice.
//
// Process-wide (user-interface thread only): DialogProviders, the records the hook made (slots
// may be empty); RequestedDialogPos, where the next system dialog is to appear ((-1, -1): where
// the system puts it).
#pragma once

#include <vector>

#include "framework/Classes.h"
#include "platform/Window.h"

class TskSkinProvider;

class TvkProvider : public TComponent {
 public:
  explicit TvkProvider(TComponent* owner);
  ~TvkProvider() override;
  TvkProvider(const TvkProvider&) = delete;
  TvkProvider& operator=(const TvkProvider&) = delete;

  // The frame provider made for a form (owned by the form), or null.
  TskSkinProvider* FormProvider = nullptr;
  // The window this record was made for.
  HWND DialogHandle = nullptr;
};

std::vector<TvkProvider*>& DialogProviders();
extern TPoint RequestedDialogPos;

// The hook's work for one event; it never blocks the event.
void SkinDialogHook(int code, WPARAM wParam, LPARAM lParam);
// Frees every record still listed (forms keep their frame providers); the hook is going away.
void ReleaseDialogProviders();
// Makes the default manager's hook run SkinDialogHook and release the records when it is
// removed. Idempotent.
void InstallDialogSkinning();
