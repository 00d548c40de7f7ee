// The call of a script's click procedure, which may be of another form than the one it must have.
//
// The script's procedure comes from Pascal Script's CreateCallback: a thunk that takes the
// parameters of the script's declaration off the stack in the standard calling convention, loads
// the first two into EDX and ECX and jumps to the interpreter's method handler, which reads them
// as the declaration says. So the form decides what the call does, and the caller sees some of it:
// - procedure(Index: Integer), the one form: 4 bytes taken, the index read from EDX;
// - another number of parameters: other than 4 bytes taken;
// - a function whose result is passed by reference (String, Variant, a record): the handler writes
//   the result through ECX, which the thunk leaves as the caller had it;
// - procedure(var Index: Integer): 4 bytes taken and EDX taken for the Integer's address, which
//   Setup reads or writes only inside the script's code: nothing at the call tells it apart.
#pragma once

#include "Tools.h"

using ClickProcedure = void(WINAPI*)(LONG index);

// Calls the click procedure of button `index` of the toolbar on `window`, and reports a form it
// can tell from the one it must have. In a 32-bit DLL that form does no harm: the stack is put back
// as it was, past the index a procedure finds the address of the result's place and then zeros,
// and a result passed by reference lands in that place of the call's own, and is dropped.
void CallClickProcedure(ClickProcedure procedure, LONG index, HWND window);
