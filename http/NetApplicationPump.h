// The anti-freeze's message pump over the framework's application object. Registered as an
// application extension, so every program that links the anti-freeze pumps the framework's
// own message loop while a request blocks, from the moment its application initialises.
#pragma once

class TApplication;

// Registers the extension (idempotent); the anti-freeze's unit does it at start-up.
void RegisterNetApplicationPump();
// Installs a pump over `application` now (what the extension does at initialisation);
// uninstalling restores the pump that was installed before.
void InstallNetApplicationPump(TApplication& application);
void UninstallNetApplicationPump();
