// Redirects one function that a loaded module imports by name, through the module's import
// address table: the loader has written the function's address into the table's slot, and every
// call of the module goes through that slot. Plain Windows code, for any test program that needs
// to see what a module asks the system for.
#pragma once

#include <windows.h>

// Writes `replacement` into every slot of `module`'s import address table that holds `function`
// imported from `library` (matched without regard to case, as the loader does) and returns what
// the first such slot held before: the address the module would have called. Null when the module
// imports no such function; nothing is changed then.
void* PatchImport(HMODULE module, const char* library, const char* function, void* replacement);
