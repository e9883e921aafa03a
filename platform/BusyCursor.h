// The busy cursor: shown over every window of the program, in place of the cursor each part of
// a window asks for, while the program keeps the user waiting. A presenter with a pointer shows
// the current state whenever its loop runs; the headless screen has no pointer to change.
#pragma once

void SetBusyCursor(bool busy);
bool BusyCursorShown();
