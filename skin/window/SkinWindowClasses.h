// Registers the window-skinning components for the form-data reader.
#pragma once

void RegisterSkinWindowClasses();
