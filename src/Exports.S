/*
 * Export directory of Kelvira.dll.
 *
 * Hosts import TaskBarDestroy under ordinal 1 and under ordinal 7, and both entries carry the
 * name. A .def file cannot say that (GNU ld renumbers a name listed twice, dlltool refuses it),
 * so the directory is written here; the linker takes an .edata section of an input object as it
 * stands. In the 32-bit DLL the symbols are the stdcall-decorated names of the exports, each
 * "@n" being the bytes of arguments the callee removes; 64-bit code has one calling convention
 * and plain names.
 */
#ifdef __x86_64__
#define EXPORT(name, bytes) name
#else
#define EXPORT(name, bytes) _##name@bytes
#endif
    .section .edata, "dr"
    .p2align 2

/* Global, for the link to name it as a root of what it keeps: nothing refers to the directory. */
    .globl ExportDirectory
ExportDirectory:
    .long 0                         /* Characteristics */
    .long 0                         /* TimeDateStamp */
    .short 0, 0                     /* MajorVersion, MinorVersion */
    .rva LibraryName
    .long 1                         /* Base: the first ordinal */
    .long (NamesTable - Functions) / 4
    .long (NameOrdinals - NamesTable) / 4
    .rva Functions
    .rva NamesTable
    .rva NameOrdinals

/* Indexed by ordinal - 1. */
Functions:
    .rva EXPORT(TaskBarDestroy, 0)          /* 1 */
    .rva EXPORT(TaskBarV11, 4)              /* 2 */
    .rva EXPORT(TaskBarV12, 12)             /* 3 */
    .rva EXPORT(TaskBarV10, 28)             /* 4 */
    .rva EXPORT(TaskBarButtonIcon, 8)       /* 5 */
    .rva EXPORT(TaskBarButtonToolTip, 8)    /* 6 */
    .rva EXPORT(TaskBarDestroy, 0)          /* 7 */
    .rva EXPORT(TaskBarButtonEnabled, 8)    /* 8 */
    .rva EXPORT(TaskBarUpdateButtons, 4)    /* 9 */
    .rva EXPORT(TaskBarAddButton, 16)       /* 10 */
    .rva EXPORT(SetTaskBarOverlayIcon, 8)   /* 11 */
    .rva EXPORT(SetTaskBarToolTip, 8)       /* 12 */
    .rva EXPORT(SetTaskBarProgressState, 8) /* 13 */
    .rva EXPORT(SetTaskBarProgressValue, 8) /* 14 */
    /* The same with UTF-16 texts. */
    .rva EXPORT(SetTaskBarToolTipW, 8)      /* 15 */
    .rva EXPORT(TaskBarAddButtonW, 16)      /* 16 */
    .rva EXPORT(TaskBarButtonToolTipW, 8)   /* 17 */
    .rva EXPORT(SetTaskBarOverlayIconW, 12) /* 18 */
    /* What each call did, told to a procedure of the script's. */
    .rva EXPORT(TaskBarSetLog, 4)           /* 19 */
    /* An icon the script frees; a button's icon and tip changed in one update. */
    .rva EXPORT(TaskBarForgetIcon, 4)       /* 20 */
    .rva EXPORT(TaskBarButtonIconAndTip, 12)  /* 21 */
    .rva EXPORT(TaskBarButtonIconAndTipW, 12) /* 22 */

/* Sorted by name, as the loader's binary search expects; NameOrdinals runs in parallel. */
NamesTable:
    .rva NameSetTaskBarOverlayIcon
    .rva NameSetTaskBarOverlayIconW
    .rva NameSetTaskBarProgressState
    .rva NameSetTaskBarProgressValue
    .rva NameSetTaskBarToolTip
    .rva NameSetTaskBarToolTipW
    .rva NameTaskBarAddButton
    .rva NameTaskBarAddButtonW
    .rva NameTaskBarButtonEnabled
    .rva NameTaskBarButtonIcon
    .rva NameTaskBarButtonIconAndTip
    .rva NameTaskBarButtonIconAndTipW
    .rva NameTaskBarButtonToolTip
    .rva NameTaskBarButtonToolTipW
    .rva NameTaskBarDestroy
    .rva NameTaskBarDestroy
    .rva NameTaskBarForgetIcon
    .rva NameTaskBarSetLog
    .rva NameTaskBarUpdateButtons
    .rva NameTaskBarV10
    .rva NameTaskBarV11
    .rva NameTaskBarV12

NameOrdinals:                       /* ordinal - 1 of each name above */
    .short 10
    .short 17
    .short 12
    .short 13
    .short 11
    .short 14
    .short 9
    .short 15
    .short 7
    .short 4
    .short 20
    .short 21
    .short 5
    .short 16
    .short 0
    .short 6
    .short 19
    .short 18
    .short 8
    .short 3
    .short 1
    .short 2

LibraryName:                  .asciz "Kelvira.dll"
NameSetTaskBarOverlayIcon:    .asciz "SetTaskBarOverlayIcon"
NameSetTaskBarOverlayIconW:   .asciz "SetTaskBarOverlayIconW"
NameSetTaskBarProgressState:  .asciz "SetTaskBarProgressState"
NameSetTaskBarProgressValue:  .asciz "SetTaskBarProgressValue"
NameSetTaskBarToolTip:        .asciz "SetTaskBarToolTip"
NameSetTaskBarToolTipW:       .asciz "SetTaskBarToolTipW"
NameTaskBarAddButton:         .asciz "TaskBarAddButton"
NameTaskBarAddButtonW:        .asciz "TaskBarAddButtonW"
NameTaskBarButtonEnabled:     .asciz "TaskBarButtonEnabled"
NameTaskBarButtonIcon:        .asciz "TaskBarButtonIcon"
NameTaskBarButtonIconAndTip:  .asciz "TaskBarButtonIconAndTip"
NameTaskBarButtonIconAndTipW: .asciz "TaskBarButtonIconAndTipW"
NameTaskBarButtonToolTip:     .asciz "TaskBarButtonToolTip"
NameTaskBarButtonToolTipW:    .asciz "TaskBarButtonToolTipW"
NameTaskBarDestroy:           .asciz "TaskBarDestroy"
NameTaskBarForgetIcon:        .asciz "TaskBarForgetIcon"
NameTaskBarSetLog:            .asciz "TaskBarSetLog"
NameTaskBarUpdateButtons:     .asciz "TaskBarUpdateButtons"
NameTaskBarV10:               .asciz "TaskBarV10"
NameTaskBarV11:               .asciz "TaskBarV11"
NameTaskBarV12:               .asciz "TaskBarV12"
