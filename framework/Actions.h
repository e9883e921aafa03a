// Actions: one command (caption, enabled state, visibility, check mark, hint, handler) shared by
// the controls and menu items linked to it. A change of the action reaches every linked client
// at once through its action link; executing a client runs the action's handler.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/Classes.h"

class TAction;
using TActionNotify = std::function<void(TPersistent* sender)>;

// The client side of a link: what a control or menu item takes from its action.
class TActionLink {
 public:
  virtual ~TActionLink();
  TAction* Action() const { return fAction; }
  // Links to another action (nullptr unlinks) and takes over its state at once.
  void SetAction(TAction* action);
  // Runs the action's handler; false when unlinked or disabled.
  bool Execute();

  virtual void SetCaption(const std::string&) {}
  virtual void SetEnabled(bool) {}
  virtual void SetVisible(bool) {}
  virtual void SetChecked(bool) {}
  virtual void SetHint(const std::string&) {}
  virtual void SetImageIndex(int) {}

 private:
  friend class TAction;
  void Refresh();
  TAction* fAction = nullptr;
};

class TAction : public TComponent {
  P1_DECLARE_CLASS()

 public:
  explicit TAction(TComponent* owner);
  ~TAction() override;

  const std::string& Caption() const { return fCaption; }
  void SetCaption(const std::string& caption);
  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool on);
  bool Visible() const { return fVisible; }
  void SetVisible(bool on);
  bool Checked() const { return fChecked; }
  void SetChecked(bool on);
  const std::string& Hint() const { return fHint; }
  void SetHint(const std::string& hint);
  int ImageIndex() const { return fImageIndex; }
  void SetImageIndex(int index);

  // Runs OnUpdate, then OnExecute when the action is enabled; true when a handler ran.
  bool Execute();
  // Lets OnUpdate bring the state up to date (the idle-time update).
  void Update();

  TActionNotify OnExecute;
  TActionNotify OnUpdate;

  int ClientCount() const { return static_cast<int>(fClients.size()); }

 private:
  friend class TActionLink;
  template <typename Fn>
  void ForClients(Fn fn);
  std::vector<TActionLink*> fClients;
  std::string fCaption;
  bool fEnabled = true;
  bool fVisible = true;
  bool fChecked = false;
  std::string fHint;
  int fImageIndex = -1;
};
