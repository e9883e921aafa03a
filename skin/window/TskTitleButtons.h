// User caption buttons: a collection owned by the form-frame provider. Each button sits left of
// the system caption buttons, is drawn with the skin's user-button mask (when it asks for the
// skin) and its own glyph centred over it, becomes hot and pressed like the system buttons and
// reports the left button going down on it and being released after that.
#pragma once

#include <string>

#include "framework/Classes.h"
#include "framework/Controls.h"
#include "framework/TBitmap.h"

// One caption button: its state (0 normal, 1 hot, 2 pressed), its mask in the skin's mask table
// (-1 none) and its place in window coordinates.
struct TFrameButtonData {
  int BtnState = 0;
  int MaskIndex = -1;
  TRect Bounds;
};

// The hit code (and button id) of user button i is kUserButtonBase + i.
constexpr int kUserButtonBase = 1000;

class TskTitleButton : public TCollectionItem {
  P1_DECLARE_CLASS()

 public:
  explicit TskTitleButton(TCollection* collection);

  bool Enabled() const { return fEnabled; }
  void SetEnabled(bool on);
  const TBitmap& Glyph() const { return fGlyph; }
  void SetGlyph(const TBitmap& glyph);
  const std::string& Name() const { return fName; }
  void SetName(const std::string& name);
  bool UseSkinData() const { return fUseSkinData; }
  void SetUseSkinData(bool on);
  void Assign(const TPersistent& source) override;

  // The left button went down on the button / was released after going down on it; the
  // button is the sender, the point is the message's screen point.
  TMouseEvent OnMouseDown;
  TMouseEvent OnMouseUp;

  // State, mask and rectangle, kept by the provider.
  TFrameButtonData Data;

 private:
  bool fEnabled = true;
  TBitmap fGlyph;
  std::string fName;
  bool fUseSkinData = true;
};

class TskTitleButtons : public TCollection {
 public:
  explicit TskTitleButtons(TPersistent* owner);
  TskTitleButton* Items(int index) const {
    return static_cast<TskTitleButton*>(TCollection::Items(index));
  }
  TskTitleButton* Add() { return static_cast<TskTitleButton*>(TCollection::Add()); }
};
