/*
 * Export directory of Kelvira.dll.
 *
 * Hosts import TaskBarDestroy under ordinal 1 and under ordinal 7, and both entries carry the
 * name. A .def file cannot say that (GNU ld renumbers a name listed twice, dlltool refuses it),
 * so the directory is written here; the linker takes an .edata section of an input object as it
 * stands. The symbols are the stdcall-decorated names of the exports, each "@n" being the bytes of
 * arguments the callee removes.
 */
    .section .edata, "dr"
    .p2align 2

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

/* Indexed by ordinal - 1; a 0 entry is an ordinal that is not exported yet. */
Functions:
    .rva _TaskBarDestroy@0          /* 1 */
    .long 0                         /* 2  TaskBarV11 */
    .long 0                         /* 3  TaskBarV12 */
    .long 0                         /* 4  TaskBarV10 */
    .long 0                         /* 5  TaskBarButtonIcon */
    .long 0                         /* 6  TaskBarButtonToolTip */
    .rva _TaskBarDestroy@0          /* 7 */
    .long 0                         /* 8  TaskBarButtonEnabled */
    .long 0                         /* 9  TaskBarUpdateButtons */
    .long 0                         /* 10 TaskBarAddButton */
    .rva _SetTaskBarOverlayIcon@8   /* 11 */
    .rva _SetTaskBarToolTip@8       /* 12 */
    .rva _SetTaskBarProgressState@8 /* 13 */
    .rva _SetTaskBarProgressValue@8 /* 14 */

/* Sorted by name, as the loader's binary search expects; NameOrdinals runs in parallel. */
NamesTable:
    .rva NameSetTaskBarOverlayIcon
    .rva NameSetTaskBarProgressState
    .rva NameSetTaskBarProgressValue
    .rva NameSetTaskBarToolTip
    .rva NameTaskBarDestroy
    .rva NameTaskBarDestroy

NameOrdinals:                       /* ordinal - 1 of each name above */
    .short 10
    .short 12
    .short 13
    .short 11
    .short 0
    .short 6

LibraryName:                  .asciz "Kelvira.dll"
NameSetTaskBarOverlayIcon:    .asciz "SetTaskBarOverlayIcon"
NameSetTaskBarProgressState:  .asciz "SetTaskBarProgressState"
NameSetTaskBarProgressValue:  .asciz "SetTaskBarProgressValue"
NameSetTaskBarToolTip:        .asciz "SetTaskBarToolTip"
NameTaskBarDestroy:           .asciz "TaskBarDestroy"
