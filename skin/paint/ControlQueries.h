// Questions the painters and the control skin data put to controls.
#pragma once

#include "framework/Controls.h"
#include "skin/store/SkinCommand.h"

namespace skinpaint {

inline bool StateHas(const TComponent* component, unsigned flags) {
  return component != nullptr && (component->ComponentState() & flags) != 0;
}

// A skin command to a control: sent to its window when it has one, else a direct call of its
// window procedure. The answer is the message result; no control answers 0.
inline LRESULT Ask(TControl* control, int command, int argument = 0, LPARAM lParam = 0) {
  if (control == nullptr)
    return 0;
  if (auto* w = dynamic_cast<TWinControl*>(control); w && w->HandleAllocated())
    return SendMessage(w->Handle(), SM_SKINCMD, SkinCommandWParam(command, argument), lParam);
  return control->Perform(SM_SKINCMD, SkinCommandWParam(command, argument), lParam);
}

}  // namespace skinpaint
