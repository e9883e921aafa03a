// Makes the skin library's component classes known to the form-data reader by name.
#pragma once

void RegisterSkinControlClasses();
