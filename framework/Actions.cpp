/*
 * Keeps a TAction and its TActionLink clients in step: the action lists its links, each link
 * points back, and SetAction keeps both sides consistent. Each setter stores the value and
 * forwards it to every linked client, while a newly linked client takes the whole state at once
 * through Refresh; Execute on a link reaches the action's OnUpdate and OnExecute.
 */
#include "framework/Actions.h"

#include <algorithm>

#include "framework/FormReader.h"

TActionLink::~TActionLink() {
  SetAction(nullptr);
}

// Same action: returns before touching the list, so a link never appears twice in fClients and no
// Refresh runs.
void TActionLink::SetAction(TAction* action) {
  if (action == fAction)
    return;
  if (fAction) {
    auto& clients = fAction->fClients;
    clients.erase(std::remove(clients.begin(), clients.end(), this), clients.end());
  }
  fAction = action;
  if (fAction) {
    fAction->fClients.push_back(this);
    Refresh();
  }
}

void TActionLink::Refresh() {
  SetCaption(fAction->Caption());
  SetEnabled(fAction->Enabled());
  SetVisible(fAction->Visible());
  SetChecked(fAction->Checked());
  SetHint(fAction->Hint());
  SetImageIndex(fAction->ImageIndex());
}

bool TActionLink::Execute() {
  return fAction && fAction->Execute();
}

const TClassInfo& TAction::StaticClassInfo() {
  static const TClassInfo info = [] {
    using C = TAction;
    TClassInfo i("TAction", &TComponent::StaticClassInfo(),
                 [](TComponent* owner) -> TComponent* { return new TAction(owner); });
    publish::Str(i, "Caption", &C::SetCaption);
    publish::Bool(i, "Enabled", &C::SetEnabled);
    publish::Bool(i, "Visible", &C::SetVisible);
    publish::Bool(i, "Checked", &C::SetChecked);
    publish::Str(i, "Hint", &C::SetHint);
    publish::Int(i, "ImageIndex", &C::SetImageIndex);
    publish::Event(i, "OnExecute", &C::OnExecute);
    publish::Event(i, "OnUpdate", &C::OnUpdate);
    RegisterClass(i);
    return i;
  }();
  return info;
}

TAction::TAction(TComponent* owner) : TComponent(owner) {}

// Sets each link's pointer directly rather than through SetAction, which would erase from fClients
// during the walk.
TAction::~TAction() {
  // Clients outlive the action: they are unlinked, keeping the state they last took.
  const std::vector<TActionLink*> clients = fClients;
  for (TActionLink* link : clients)
    link->fAction = nullptr;
  fClients.clear();
}

template <typename Fn>
void TAction::ForClients(Fn fn) {
  // A client may unlink itself while told: walk a copy, skipping those gone.
  const std::vector<TActionLink*> clients = fClients;
  for (TActionLink* link : clients) {
    if (std::find(fClients.begin(), fClients.end(), link) != fClients.end())
      fn(*link);
  }
}

// The field is stored before clients are told, so a client linked during the walk gets the new
// value through Refresh; there is no equality check, so an unchanged caption still reaches every
// client.
void TAction::SetCaption(const std::string& caption) {
  fCaption = caption;
  ForClients([&](TActionLink& l) { l.SetCaption(caption); });
}

void TAction::SetEnabled(bool on) {
  fEnabled = on;
  ForClients([&](TActionLink& l) { l.SetEnabled(on); });
}

void TAction::SetVisible(bool on) {
  fVisible = on;
  ForClients([&](TActionLink& l) { l.SetVisible(on); });
}

void TAction::SetChecked(bool on) {
  fChecked = on;
  ForClients([&](TActionLink& l) { l.SetChecked(on); });
}

void TAction::SetHint(const std::string& hint) {
  fHint = hint;
  ForClients([&](TActionLink& l) { l.SetHint(hint); });
}

void TAction::SetImageIndex(int index) {
  fImageIndex = index;
  ForClients([&](TActionLink& l) { l.SetImageIndex(index); });
}

void TAction::Update() {
  if (OnUpdate)
    OnUpdate(this);
}

// Update runs first so OnUpdate can still disable the action: if it calls SetEnabled(false),
// OnExecute is skipped and the result is false.
bool TAction::Execute() {
  Update();
  if (!fEnabled || !OnExecute)
    return false;
  OnExecute(this);
  return true;
}
