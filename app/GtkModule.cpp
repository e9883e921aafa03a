// The entry point of the GTK module (see PresenterLoader.h): the platform's presenter choice.
#include "platform/gtk/GtkPresenter.h"

extern "C" __attribute__((visibility("default"))) bool Project1InstallPresenter(
    int argc, const char* const* argv) {
  return InstallPresenter(argc, argv);
}
