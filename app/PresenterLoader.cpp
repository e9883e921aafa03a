/*
 * Chooses between a headless run and loading the GTK presenter module from the executable's
 * folder, then hands control to the module's entry point. A module that fails to load, or lacks
 * that entry point, leaves the run headless with a note on standard error.
 */
#include "app/PresenterLoader.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/os/Path.h"

namespace {

bool HeadlessAsked(int argc, char** argv) {
  // The loop starts at 1 to skip the program name.
  for (int i = 1; i < argc; ++i)
    if (argv[i] && std::strcmp(argv[i], "--headless") == 0)
      return true;
  const char* env = std::getenv("PROJECT1_HEADLESS");
  return env && std::strcmp(env, "1") == 0;
}

}  // namespace

bool InstallProgramPresenter(int argc, char** argv) {
  if (HeadlessAsked(argc, argv))
    return false;
  const std::string exe = os::ExecutablePath();
  // With no '/' in the path, npos + 1 wraps to 0, so the module name is used alone.
  const std::string module = exe.substr(0, exe.find_last_of('/') + 1) + kGtkModuleName;
  // The module stays loaded for the life of the process: the presenter's code lives in it.
  void* handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "Project1: running headless, the GTK module did not load: %s\n",
                 dlerror());
    return false;
  }
  using TInstall = bool (*)(int, const char* const*);
  auto install = reinterpret_cast<TInstall>(dlsym(handle, "Project1InstallPresenter"));
  if (!install) {
    std::fprintf(stderr, "Project1: running headless, the GTK module has no entry point\n");
    return false;
  }
  return install(argc, argv);
}
