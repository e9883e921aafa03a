// Message dialogs: forms of class "TMessageForm" with a caption per kind ("Warning", "Error",
// "Information", "Confirm"), the message and a row of buttons, shown modally.
#pragma once

#include <string>

#include "framework/Forms.h"

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1,
  mbNo = 2,
  mbOK = 4,
  mbCancel = 8,
  mbAbort = 16,
  mbRetry = 32,
  mbIgnore = 64,
  mbAll = 128,
  mbHelp = 256,
};
using TMsgDlgButtons = unsigned;

class TMessageForm : public TForm {
  P1_DECLARE_CLASS()

 public:
  explicit TMessageForm(TComponent* owner);
};

// Builds the dialog without showing it (the caller owns it).
TMessageForm* CreateMessageDialog(const std::string& message, TMsgDlgType type,
                                  TMsgDlgButtons buttons);
// Shows the dialog modally and returns the modal result of the button pressed (mrCancel for
// the close box).
int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons,
               int helpContext = 0);
void ShowMessage(const std::string& message);
