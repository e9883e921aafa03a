/*
 * Registers every skin control class listed below with the form-data reader, so that forms can
 * create these controls by name.
 */
#include "skin/controls/SkinControls.h"

#include "skin/controls/TskButton.h"
#include "skin/controls/TskEdit.h"
#include "skin/controls/TskGauge.h"
#include "skin/controls/TskGroupBox.h"
#include "skin/controls/TskLabel.h"
#include "skin/controls/TskStatusBar.h"

void RegisterSkinControlClasses() {
  // The local static runs this lambda on the first call only, and later calls return at once.
  static const bool done = [] {
    TskGroupBox::StaticClassInfo();
    TskLabel::StaticClassInfo();
    TskLabelFX::StaticClassInfo();
    TskEdit::StaticClassInfo();
    TskButton::StaticClassInfo();
    TskGauge::StaticClassInfo();
    TskStatusBar::StaticClassInfo();
    return true;
  }();
  (void)done;
}
