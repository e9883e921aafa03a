/*
 * Registers the provider's class information once, through a function-local static.
 */
#include "skin/window/SkinWindowClasses.h"

#include "skin/window/TskSkinProvider.h"

void RegisterSkinWindowClasses() {
  static const bool done = [] {
    TskSkinProvider::StaticClassInfo();
    return true;
  }();
  (void)done;
}
