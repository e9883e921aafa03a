/*
 * Builds and shows modal message dialogs. CreateMessageDialog takes the caption from the dialog
 * type, or from the application title when the type has none. It places a word-wrapped label at
 * the top and centres a row of buttons below it, one button per bit set in the mask, in table
 * order. It also marks which button answers Enter and which answers Escape. MessageDlg owns the
 * built form, shows it modally and returns the modal result.
 */
#include "framework/Dialogs.h"

#include <algorithm>
#include <memory>

#include "framework/StdCtrls.h"

namespace {

// Each row gives the bit tested against the mask, the component name, the caption, where '&' marks
// the accelerator, and the modal result given to the button.
struct TButtonKind {
  TMsgDlgBtn button;
  const char* name;
  const char* caption;
  TModalResult result;
};

// Buttons appear left to right in this table's order, whatever order the bits have in the mask.
constexpr TButtonKind kButtons[] = {
    {mbYes, "Yes", "&Yes", mrYes},
    {mbNo, "No", "&No", mrNo},
    {mbOK, "OK", "OK", mrOk},
    {mbCancel, "Cancel", "Cancel", mrCancel},
    {mbAbort, "Abort", "&Abort", mrAbort},
    {mbRetry, "Retry", "&Retry", mrRetry},
    {mbIgnore, "Ignore", "&Ignore", mrIgnore},
    {mbAll, "All", "&All", 8},
    {mbHelp, "Help", "&Help", mrNone},
};

// mtCustom yields nullptr, so the caller falls back to the application title.
const char* Caption(TMsgDlgType type) {
  switch (type) {
    case mtWarning:
      return "Warning";
    case mtError:
      return "Error";
    case mtInformation:
      return "Information";
    case mtConfirmation:
      return "Confirm";
    case mtCustom:
      break;
  }
  return nullptr;
}

constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kButtonGap = 6;

}  // namespace

const TClassInfo& TMessageForm::StaticClassInfo() {
  static const TClassInfo info("TMessageForm", &TForm::StaticClassInfo());
  return info;
}

TMessageForm::TMessageForm(TComponent* owner) : TForm(owner) {
  SetBorderStyle(bsDialog);
  SetPosition(poScreenCenter);
  Font().SetName("Segoe UI");
}

TMessageForm* CreateMessageDialog(const std::string& message, TMsgDlgType type,
                                  TMsgDlgButtons buttons) {
  // The unique_ptr frees the half-built form if any later step throws, and ownership is given up
  // only at the return.
  auto form = std::make_unique<TMessageForm>(Application);
  const char* caption = Caption(type);
  form->SetCaption(caption ? caption : (Application ? Application->Title() : std::string()));

  auto* text = new TLabel(form.get());
  text->SetName("Message");
  text->SetParent(form.get());
  text->SetWordWrap(true);
  // The width is half the screen width, or 400 without a Screen. The button row is placed from the
  // label's Height() as read after the caption is set.
  text->SetBounds(kMargin * 2, kMargin * 2, Screen ? Screen->Width() / 2 : 400, 0);
  text->SetCaption(message);

  std::vector<const TButtonKind*> kinds;
  for (const TButtonKind& kind : kButtons) {
    if (buttons & kind.button)
      kinds.push_back(&kind);
  }
  const int count = static_cast<int>(kinds.size());
  // For two buttons, 2*75 + 1*6 = 156. With no buttons, max(-1, 0) keeps the row width at 0.
  const int rowWidth = count * kButtonWidth + std::max(count - 1, 0) * kButtonGap;
  // For a 400-wide label and a 156-wide row, this gives 400 + 32 = 432.
  const int clientWidth = std::max(text->Width(), rowWidth) + kMargin * 4;
  const int buttonTop = text->Top() + text->Height() + kMargin * 3;
  form->SetClientSize(clientWidth, buttonTop + kButtonHeight + kMargin * 2);

  // Enter presses the first of OK / Yes; Escape the Cancel button, else No, else OK.
  TMsgDlgBtn defaultButton = (buttons & mbOK) ? mbOK : (buttons & mbYes) ? mbYes : TMsgDlgBtn{};
  // TMsgDlgBtn{} is 0, which matches no table entry, so no button gets the flag when none of the
  // listed buttons is present.
  TMsgDlgBtn cancelButton = (buttons & mbCancel) ? mbCancel
                            : (buttons & mbNo)   ? mbNo
                            : (buttons & mbOK)   ? mbOK
                                                 : TMsgDlgBtn{};
  // This centres the row: (432 - 156) / 2 = 138 for the example above.
  int x = (clientWidth - rowWidth) / 2;
  for (const TButtonKind* kind : kinds) {
    auto* b = new TButton(form.get());
    b->SetName(kind->name);
    b->SetParent(form.get());
    b->SetCaption(kind->caption);
    b->SetModalResult(kind->result);
    b->SetDefault(kind->button == defaultButton);
    b->SetCancel(kind->button == cancelButton);
    b->SetBounds(x, buttonTop, kButtonWidth, kButtonHeight);
    x += kButtonWidth + kButtonGap;
  }
  return form.release();
}

int MessageDlg(const std::string& message, TMsgDlgType type, TMsgDlgButtons buttons, int) {
  // The form is deleted once ShowModal returns.
  std::unique_ptr<TMessageForm> form(CreateMessageDialog(message, type, buttons));
  return form->ShowModal();
}

void ShowMessage(const std::string& message) {
  MessageDlg(message, mtCustom, mbOK);
}
