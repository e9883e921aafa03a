/*
 * Attaches frame skinning to framework forms as the default skin manager's CBT hook sees them
 * activated. OnActivate drops null windows, windows already skinned or already listed, and two
 * class names, then finds the framework form owning the handle; AttachFormProvider decides by
 * class whether srStdDialogs or srStdForms applies, lists a TvkProvider record and gives the form
 * a TskSkinProvider without a skin menu. Each record blanks its own slot in DialogProviders when
 * destroyed, so the list may hold null entries.
 */
#include "skin/window/TvkProvider.h"

#include <algorithm>
#include <string>

#include "framework/Forms.h"
#include "skin/store/SkinCommand.h"
#include "skin/store/TskSkinManager.h"
#include "skin/window/TskSkinProvider.h"

TPoint RequestedDialogPos{-1, -1};

namespace {

// A form whose Tag holds this value is never skinned from outside.
constexpr std::intptr_t kNoHookTag = -98;

std::string ClassNameOf(HWND window) {
  // 129 bytes with a 128-character limit leaves room for the terminator; a failed call gives an
  // empty name, which matches no class compared below.
  char name[129] = {};
  const int length = GetClassName(window, name, 128);
  return length > 0 ? std::string(name, static_cast<std::size_t>(length)) : std::string();
}

bool Listed(HWND window) {
  const auto& list = DialogProviders();
  return std::any_of(list.begin(), list.end(), [window](const TvkProvider* provider) {
    // Destroyed records leave null slots, which are skipped.
    return provider != nullptr && provider->DialogHandle == window;
  });
}

TCustomForm* FrameworkFormOf(HWND window) {
  if (Screen == nullptr)
    return nullptr;
  for (int i = 0; i < Screen->FormCount(); ++i) {
    TCustomForm* form = Screen->Forms(i);
    if (form->HandleAllocated() && form->Handle() == window)
      return form;
  }
  return nullptr;
}

void AttachFormProvider(TCustomForm* form, HWND window, TvkSkinningRules rules) {
  const bool messageForm = ClassNameOf(window) == "TMessageForm";
  // Forms of class "TMessageForm" depend only on srStdDialogs; any other form needs srStdForms and
  // a Tag other than kNoHookTag.
  if (messageForm ? (rules & srStdDialogs) == 0
                  : (rules & srStdForms) == 0 || form->Tag() == kNoHookTag)
    return;
  // The record is constructed with the form as its owner, and its window is listed so a later
  // activation skips it.
  auto* record = new TvkProvider(form);
  record->DialogHandle = window;
  DialogProviders().push_back(record);
  auto* provider = new TskSkinProvider(form);
  provider->SetMakeSkinMenu(false);
  record->FormProvider = provider;
}

void OnActivate(HWND window) {
  if (window == nullptr || DefaultManager == nullptr || IsSkinnedWindow(window) || Listed(window))
    return;
  TCustomForm* form = FrameworkFormOf(window);
  const std::string className = ClassNameOf(window);
  if (className == "TApplication" || className == "TQRStandardPreview")
    return;
  if (form != nullptr)
    AttachFormProvider(form, window, DefaultManager->SkinningRules());
}

}  // namespace

std::vector<TvkProvider*>& DialogProviders() {
  static std::vector<TvkProvider*> list;
  return list;
}

TvkProvider::TvkProvider(TComponent* owner) : TComponent(owner) {}

TvkProvider::~TvkProvider() {
  auto& list = DialogProviders();
  // Blanking the slot instead of erasing keeps the list's length and order unchanged while other
  // code may be walking it.
  std::replace(list.begin(), list.end(), this, static_cast<TvkProvider*>(nullptr));
}

void SkinDialogHook(int code, WPARAM wParam, LPARAM) {
  const HWND window = reinterpret_cast<HWND>(wParam);
  if (code == HCBT_ACTIVATE)
    OnActivate(window);
}

void ReleaseDialogProviders() {
  // Each destructor empties its own slot; work on a copy.
  const std::vector<TvkProvider*> records = DialogProviders();
  for (TvkProvider* record : records)
    delete record;
  // Drops the null slots the destructors left behind.
  DialogProviders().clear();
}

void InstallDialogSkinning() {
  SetSkinCbtHandler(&SkinDialogHook);
  SetSkinHookWrapperRelease(&ReleaseDialogProviders);
}
