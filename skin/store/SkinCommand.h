// The skin engine's private window message. Every sender and receiver in the engine talks
// through SM_SKINCMD: wParam = command << 16 | argument (the argument is 0 or 1), lParam = the
// command's data (for the manager's broadcasts, the sending manager). A receiver answers
// through the message result; when it is reached by a direct call of a control's window
// procedure it also writes the answer into the record's LParam, where the asking code reads it.
// A window that does not handle a command answers 0 through its default handling.
//
// The visual framework is not a dependency of this layer: the framework installs
// TskFrameworkHooks, through which the helpers below see its controls, their window
// procedures and the application's forms. Everything runs on the user-interface thread.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Window.h"

class TControl;  // the framework's control; only ever handled through the hooks

constexpr UINT SM_SKINCMD = 41216;  // 0xA100

constexpr int CMD_SKIN_NEW = 1;
constexpr int CMD_SKIN_REMOVE = 2;
constexpr int CMD_SKIN_REFRESH = 3;
constexpr int CMD_GET_PROVIDER = 4;
constexpr int CMD_GET_CACHE = 5;
constexpr int CMD_PARENT_PAINTED = 6;
constexpr int CMD_IS_SKINNED = 7;
constexpr int CMD_SET_UPDATING = 8;
constexpr int CMD_SET_PAINTING = 9;
constexpr int CMD_CACHE_INVALID = 10;
constexpr int CMD_GET_HALF_VISIBLE = 11;
constexpr int CMD_PARENT_CHANGED = 12;
constexpr int CMD_SECTION_CHANGED = 13;
constexpr int CMD_MENU_BORDER = 14;
constexpr int CMD_SET_MANAGER = 15;
constexpr int CMD_STOP_FADING = 16;
constexpr int CMD_INVALIDATE = 17;
constexpr int CMD_GET_PAINTS_BG = 19;
constexpr int CMD_REPAINT = 20;
constexpr int CMD_GET_BG_COLOR = 21;
constexpr int CMD_SET_HALF_VISIBLE = 22;
constexpr int CMD_REBUILD_IMAGE = 23;
constexpr int CMD_FADE_STEP = 24;
constexpr int CMD_CONTROL_CHANGED = 25;
constexpr int CMD_GET_DISABLED_KIND = 26;
constexpr int CMD_GET_CAPTION_HEIGHT = 27;
constexpr int CMD_MOUSE_ENTER = 29;
constexpr int CMD_MOUSE_LEAVE = 30;
constexpr int CMD_BEGIN_UPDATE = 31;
constexpr int CMD_END_UPDATE = 32;
constexpr int CMD_BEFORE_SCROLL = 51;
constexpr int CMD_AFTER_SCROLL = 52;
constexpr int CMD_GET_APPLICATION = 60;
constexpr int CMD_GET_OFFSET = 61;

// The message record of a direct window-procedure call; the same four fields as the
// framework's own record, which the framework's hook copies in and out.
struct TskCommandMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

constexpr WPARAM SkinCommandWParam(int command, int argument = 0) {
  return (static_cast<WPARAM>(static_cast<std::uint16_t>(command)) << 16) |
         static_cast<std::uint16_t>(argument);
}
// The command code of an SM_SKINCMD wParam (its high word) and its argument (the low word).
constexpr int SkinCommandOf(WPARAM wParam) {
  return static_cast<int>((wParam >> 16) & 0xFFFF);
}
constexpr int SkinCommandArgument(WPARAM wParam) {
  return static_cast<int>(wParam & 0xFFFF);
}

inline TskCommandMessage MakeSkinCommand(int command, int argument, LPARAM lParam) {
  return {SM_SKINCMD, SkinCommandWParam(command, argument), lParam, 0};
}

// For receivers reached by a direct call: the answer goes into the result and into LParam.
inline void AnswerSkinCommand(TskCommandMessage& message, LRESULT answer) {
  message.Result = answer;
  message.LParam = static_cast<LPARAM>(answer);
}

// Receivers bound to a manager ignore CMD_SKIN_NEW, CMD_SKIN_REMOVE and CMD_SKIN_REFRESH whose
// lParam is not that manager; every other command concerns every receiver.
bool SkinCommandConcerns(int command, LPARAM lParam, const void* boundManager);

// What the skin engine needs from the framework. Every hook is required once installed, except
// the two form lists, which default to empty.
struct TskFrameworkHooks {
  // A windowed control (one that can own a window handle).
  std::function<bool(TControl*)> isWindowed;
  // The control's window handle, nullptr while none is allocated; never allocates one.
  std::function<HWND(TControl*)> handle;
  // The control is being destroyed.
  std::function<bool(TControl*)> isDestroying;
  // A direct call of the control's (replaceable) window procedure with the record; the
  // record's LParam and Result come back as the procedure left them.
  std::function<void(TControl*, TskCommandMessage&)> callWindowProc;
  // The children of a windowed control, in order.
  std::function<int(TControl*)> childCount;
  std::function<TControl*(TControl*, int)> child;

  // The application's owned components: their count, and the one at an index when it is a
  // form (nullptr for any other component).
  std::function<int()> componentCount;
  std::function<TControl*(int)> formAt;
  // A form that is an MDI child; a form being loaded; the MDI client window of an MDI parent
  // (nullptr for any other form).
  std::function<bool(TControl*)> isMdiChild;
  std::function<bool(TControl*)> isLoading;
  std::function<HWND(TControl*)> mdiClient;

  // The process-wide list of forms with a skin provider, in order (entries may be nullptr).
  std::function<int()> providerFormCount;
  std::function<TControl*(int)> providerFormAt;
};

// Installs the hooks and returns the previous set. Until hooks are installed the helpers that
// take controls see no controls (they answer 0/false and broadcast nothing).
TskFrameworkHooks SetSkinFrameworkHooks(TskFrameworkHooks hooks);

// SendMessage(window, SM_SKINCMD, command << 16, lParam).
LRESULT SendSkinCommand(HWND window, int command, LPARAM lParam);

// Asks a control: a windowed control being destroyed or without a handle answers 0 unasked;
// a windowed control is sent the command; any other control gets a direct call.
LRESULT AskControl(TControl* control, int command, LPARAM lParam);

// The control answers CMD_IS_SKINNED with 1, first by a direct call (answer read from the
// record's LParam), then, when it has a handle, by a sent message.
bool IsSkinnedControl(TControl* control);

// SendSkinCommand(window, CMD_IS_SKINNED, 0) == 1.
bool IsSkinnedWindow(HWND window);

// Delivers the message to the children of a windowed control: non-windowed children (and all
// children of a control without a handle) by a direct call; skinned windowed children by a
// sent message (they pass it on to their own children); unskinned windowed children are
// walked. The walk stops at the first child being destroyed. Each receiver gets its own copy
// of the record, so an answer one child writes into LParam never reaches the next.
void BroadcastToChildren(TControl* control, const TskCommandMessage& message);

// SM_SKINCMD with (command, argument, lParam) to every form of the application and their
// children: first the forms without a skin provider, from the last owned component to the
// first, then the forms of the provider list in order.
void BroadcastToForms(int command, int argument, LPARAM lParam);
