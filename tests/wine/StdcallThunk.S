/*
 * int CallStdcall(const void* function, const DWORD* arguments, DWORD count, DWORD* result)
 *
 * Calls `function` with `count` 32-bit arguments pushed last to first, as a stdcall caller does,
 * stores EAX in *result and returns how many bytes of arguments the callee took off the stack:
 * 4 * count for a correct stdcall function, 0 for a cdecl one. ESP is put back either way, so
 * a wrong callee cannot corrupt the caller's frame.
 */
    .text
    .globl _CallStdcall
    .def _CallStdcall; .scl 2; .type 32; .endef
_CallStdcall:
    pushl %ebp
    movl %esp, %ebp
    pushl %ebx
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi         /* arguments */
    movl 16(%ebp), %ecx         /* count */
    movl %esp, %edi             /* ESP before the pushes; EDI survives the call */
1:
    testl %ecx, %ecx
    jz 2f
    decl %ecx
    pushl (%esi,%ecx,4)
    jmp 1b
2:
    call *8(%ebp)
    movl 20(%ebp), %ecx
    movl %eax, (%ecx)
    /* bytes removed = pushed - (ESP before - ESP after) */
    movl 16(%ebp), %eax
    shll $2, %eax
    subl %edi, %eax
    addl %esp, %eax
    movl %edi, %esp
    popl %edi
    popl %esi
    popl %ebx
    popl %ebp
    ret
