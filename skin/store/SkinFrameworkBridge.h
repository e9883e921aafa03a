// The skin engine's view of the framework: TskFrameworkHooks answered by the framework's own
// controls, forms and application. Registered as an application extension, so the hooks are in
// place from the moment the application initialises, before any form (and its skin manager) is
// read; destroying the application restores the hooks that were there before.
#pragma once

#include "skin/store/SkinCommand.h"

class TApplication;

// Registers the extension (idempotent); linking the bridge library does it at start-up.
void RegisterSkinFrameworkBridge();
// The hooks over the framework's classes. The provider-form list is not the framework's (the
// form-frame layer keeps it): these two hooks are left empty.
TskFrameworkHooks FrameworkSkinHooks();
// What the extension does: installs FrameworkSkinHooks, keeping a provider-form list that is
// already installed; uninstalling restores the previous hooks.
void InstallSkinFrameworkBridge(TApplication& application);
void UninstallSkinFrameworkBridge();
