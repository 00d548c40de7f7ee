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

/* Indexed by ordinal - 1. */
Functions:
    .rva _TaskBarDestroy@0          /* 1 */
    .rva _TaskBarV11@4              /* 2 */
    .rva _TaskBarV12@12             /* 3 */
    .rva _TaskBarV10@28             /* 4 */
    .rva _TaskBarButtonIcon@8       /* 5 */
    .rva _TaskBarButtonToolTip@8    /* 6 */
    .rva _TaskBarDestroy@0          /* 7 */
    .rva _TaskBarButtonEnabled@8    /* 8 */
    .rva _TaskBarUpdateButtons@4    /* 9 */
    .rva _TaskBarAddButton@16       /* 10 */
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
    .rva NameTaskBarAddButton
    .rva NameTaskBarButtonEnabled
    .rva NameTaskBarButtonIcon
    .rva NameTaskBarButtonToolTip
    .rva NameTaskBarDestroy
    .rva NameTaskBarDestroy
    .rva NameTaskBarUpdateButtons
    .rva NameTaskBarV10
    .rva NameTaskBarV11
    .rva NameTaskBarV12

NameOrdinals:                       /* ordinal - 1 of each name above */
    .short 10
    .short 12
    .short 13
    .short 11
    .short 9
    .short 7
    .short 4
    .short 5
    .short 0
    .short 6
    .short 8
    .short 3
    .short 1
    .short 2

LibraryName:                  .asciz "Kelvira.dll"
NameSetTaskBarOverlayIcon:    .asciz "SetTaskBarOverlayIcon"
NameSetTaskBarProgressState:  .asciz "SetTaskBarProgressState"
NameSetTaskBarProgressValue:  .asciz "SetTaskBarProgressValue"
NameSetTaskBarToolTip:        .asciz "SetTaskBarToolTip"
NameTaskBarAddButton:         .asciz "TaskBarAddButton"
NameTaskBarButtonEnabled:     .asciz "TaskBarButtonEnabled"
NameTaskBarButtonIcon:        .asciz "TaskBarButtonIcon"
NameTaskBarButtonToolTip:     .asciz "TaskBarButtonToolTip"
NameTaskBarDestroy:           .asciz "TaskBarDestroy"
NameTaskBarUpdateButtons:     .asciz "TaskBarUpdateButtons"
NameTaskBarV10:               .asciz "TaskBarV10"
NameTaskBarV11:               .asciz "TaskBarV11"
NameTaskBarV12:               .asciz "TaskBarV12"
