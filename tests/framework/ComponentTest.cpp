/*
 * Tests of the component model: an owner freeing its components and the notices sent meanwhile,
 * name rules, references cleared across owners, collections batching change notices, and Assign
 * between persistent classes. A shared event log records frees and notifications in the order they
 * happen.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Classes.h"
#include "framework/StdCtrls.h"

namespace {

std::vector<std::string> gEvents;

class TProbe : public TComponent {
 public:
  using TComponent::TComponent;
  // The derived destructor body runs before the base one, so a probe's free entry comes before any
  // notice its freeing sends.
  ~TProbe() override { gEvents.push_back("free " + Name()); }

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    // Each notice is logged as receiver name, + or -, then the other component's name, e.g. "Owner
    // -A".
    gEvents.push_back(Name() + (op == opInsert ? " +" : " -") + c->Name());
  }
};

TEST(Component, OwnerFreesItsComponentsLastFirstAndTellsTheOthers) {
  gEvents.clear();
  auto* owner = new TProbe(nullptr);
  owner->SetName("Owner");
  auto* a = new TProbe(owner);
  a->SetName("A");
  auto* b = new TProbe(owner);
  b->SetName("B");
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(1), b);
  EXPECT_EQ(owner->FindComponent("a"), a);  // names compare without case
  EXPECT_EQ(a->Owner(), owner);

  gEvents.clear();
  delete a;  // freeing one component alone tells the owner and the siblings
  EXPECT_EQ(gEvents, (std::vector<std::string>{"free A", "Owner -A", "B -A"}));
  EXPECT_EQ(owner->ComponentCount(), 1);

  // Made after B, so the owner's teardown must free C before B.
  auto* c = new TProbe(owner);
  c->SetName("C");
  gEvents.clear();
  delete owner;
  // The owner's own destructor runs first; then its components go last-made first, without
  // notices among them.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"free Owner", "free C", "free B"}));
}

TEST(Component, NamesMustBeIdentifiersAndUniqueWithinTheOwner) {
  TComponent owner(nullptr);
  auto* a = new TComponent(&owner);
  a->SetName("Edit1");
  auto* b = new TComponent(&owner);
  // Clashes with Edit1 under the same owner when case is ignored, so it is refused.
  EXPECT_THROW(b->SetName("EDIT1"), EComponentError);
  for (const char* bad : {"1abc", "a b", "a-b", "a.b"})
    EXPECT_THROW(b->SetName(bad), EComponentError) << bad;
  b->SetName("Edit2");
  b->SetName("");  // the empty name is always allowed
  EXPECT_EQ(b->Name(), "");
  EXPECT_EQ(a->ClassName(), "TComponent");
}

TEST(Component, FreeNotificationAcrossOwnersClearsTheReference) {
  // A label on one form that points at an edit on another forgets it when the edit goes.
  TComponent formA(nullptr), formB(nullptr);
  auto* label = new TLabel(&formA);
  auto* edit = new TEdit(&formB);
  label->SetFocusControl(edit);
  EXPECT_EQ(label->FocusControl(), edit);
  delete edit;
  EXPECT_EQ(label->FocusControl(), nullptr);
  // And the reverse: the label going first leaves nothing dangling in the edit.
  auto* edit2 = new TEdit(&formB);
  label->SetFocusControl(edit2);
  delete label;
  delete edit2;
}

TEST(Collection, ItemsNotifyTheOwnerAndUpdatesBatch) {
  TCollection panels(nullptr, [](TCollection* c) { return std::make_unique<TStatusPanel>(c); });
  int updates = 0;
  // Called once per change outside a batch; counting calls shows when batching holds them back.
  panels.OnUpdate = [&](TCollectionItem*) { ++updates; };
  auto* p = static_cast<TStatusPanel*>(panels.Add());
  EXPECT_EQ(updates, 1);
  p->SetText("x");
  EXPECT_EQ(updates, 2);
  EXPECT_EQ(p->Index(), 0);
  EXPECT_EQ(p->Collection(), &panels);

  panels.BeginUpdate();
  panels.Add();
  static_cast<TStatusPanel*>(panels.Items(1))->SetWidth(7);
  EXPECT_EQ(updates, 2);
  // The two changes made inside the batch produce a single call when it ends, taking the count
  // from 2 to 3.
  panels.EndUpdate();
  EXPECT_EQ(updates, 3);

  TCollection copy(nullptr, [](TCollection* c) { return std::make_unique<TStatusPanel>(c); });
  // Rebuilds copy's items from panels: two items carrying their Text and Width.
  copy.Assign(panels);
  ASSERT_EQ(copy.Count(), 2);
  EXPECT_EQ(static_cast<TStatusPanel*>(copy.Items(0))->Text(), "x");
  EXPECT_EQ(static_cast<TStatusPanel*>(copy.Items(1))->Width(), 7);
  // Index 5 is past the two items, so Delete throws instead of ignoring it.
  EXPECT_THROW(panels.Delete(5), EListError);
  panels.Delete(0);
  EXPECT_EQ(panels.Count(), 1);
}

TEST(Persistent, AssignBetweenUnrelatedClassesIsRefused) {
  TFont font;
  TPen pen;
  try {
    font.Assign(pen);
    FAIL() << "no error";
  } catch (const EConvertError& e) {
    // The message names the source class first, then the destination.
    EXPECT_EQ(e.Message(), "Cannot assign a TPen to a TFont");
  }
  TFont other;
  other.SetName("Arial");
  other.SetStyle(fsBold | fsItalic);
  other.SetSize(12);
  font.Assign(other);
  EXPECT_EQ(font.Name(), "Arial");
  EXPECT_EQ(font.Style(), fsBold | fsItalic);
  EXPECT_EQ(font.Size(), 12);
  // Height is kept in step with Size; for Size 12 the test fixes it at -16.
  EXPECT_EQ(font.Height(), -16);
}

}  // namespace
