// The call of a script's click procedure (ClickCall.h says what each form of it does).
#include "ClickCall.h"

#include "CallLog.h"

#include <cstddef>

#ifdef __i386__
namespace {

// The widest result passed by reference that the place of the call holds: a Variant is 16 bytes,
// a String 4.
constexpr size_t ResultBytes = 64;

// Calls `procedure(index)` with ECX pointing at `result`, the stack put back as it was whatever the
// procedure took off. Below the index and a copy of `result` (the second parameter of a procedure
// of two) lie 32 zeroed bytes: the thunk reorders the parameters past the second and the handler
// reads them, so a procedure of up to ten finds zeros and leaves the frame whole. Returns the
// bytes the procedure took.
__attribute__((naked)) LONG __cdecl CallWithStackKept(ClickProcedure, LONG, void*) {
    asm("pushl %ebp\n\t"
        "movl %esp, %ebp\n\t"
        "pushl %ebx\n\t"
        "pushl %edi\n\t"
        "movl %esp, %ebx\n\t"
        "subl $32, %esp\n\t"
        "movl %esp, %edi\n\t"
        "xorl %eax, %eax\n\t"
        "movl $8, %ecx\n\t"
        "rep stosl\n\t"
        "pushl 16(%ebp)\n\t"
        "pushl 12(%ebp)\n\t"
        "movl 16(%ebp), %ecx\n\t"
        "call *8(%ebp)\n\t"
        "movl %esp, %eax\n\t"
        "subl %ebx, %eax\n\t"
        "addl $40, %eax\n\t"
        "movl %ebx, %esp\n\t"
        "popl %edi\n\t"
        "popl %ebx\n\t"
        "popl %ebp\n\t"
        "ret");
}

bool Written(const unsigned char* bytes) {
    for (size_t i = 0; i < ResultBytes; ++i) {
        if (bytes[i] != 0) {
            return true;
        }
    }
    return false;
}

} // namespace

void CallClickProcedure(ClickProcedure procedure, LONG index, HWND window) {
    // Zeroed, as the handler's assignment of a String or Variant takes the old value for one to
    // release. What it writes there stays: the library has no way to free the script's String.
    alignas(8) unsigned char result[ResultBytes] = {};
    const LONG taken = CallWithStackKept(procedure, index, result);
    if (taken != sizeof(LONG)) {
        Report(Outcome::ClickSignature, window, index, taken);
    } else if (Written(result)) {
        Report(Outcome::ClickResult, window, index);
    }
}
#else
// 64-bit code has the caller take the arguments back: a procedure of another number of them
// leaves the stack as it was.
void CallClickProcedure(ClickProcedure procedure, LONG index, HWND window) {
    static_cast<void>(window);
    procedure(index);
}
#endif
