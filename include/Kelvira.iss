[Files]
; Kelvira.iss: the installer's taskbar button, driven from [Code] through Kelvira.dll, for Inno
; Setup 6. What a script needs comes first, the machinery after it; README.md tells all of it.
;
; (A section header comes first, so that this file may be included wherever a section may begin,
; inside an open [Code] section too: its comments are then not taken for Pascal. It is [Files],
; where the DLL's entries below belong.)
;
; ---- Including it ----
;
;   #include "Kelvira.iss"
;
; once, after [Setup] (it reads SetupArchitecture) and before the code of the script's that calls
; what it declares. It lists Kelvira.dll under [Files] (extracted to Setup's temporary folder,
; never installed), declares every export, and calls TaskBarDestroy when Setup ends. The DLL is
; x86\Kelvira.dll beside this file, or x64\Kelvira.dll for a 64-bit Setup (Inno Setup 7,
; SetupArchitecture=x64); #define KelviraDll "<path>" before the #include to take another.
;
; ---- The exports ----
;
; Wnd: pass 0, the window that owns the installer's taskbar button on every host. What a window is
; asked before it has its button (in InitializeWizard, say) is kept and shown once it has one, and
; again whenever the shell makes the button anew. Icon: an icon's handle, 0 for none. Index: a
; toolbar button's, 1 to 7. Texts: a String as it is, in any language. Nothing but a toolbar
; button's index is reported back.
;
;   SetTaskBarProgressValue(Wnd: HWND; Value: Integer)
;       the bar at Value out of 100, not clamped; after a state without a bar only kept
;   SetTaskBarProgressState(Wnd: HWND; State: Integer)
;       TBPF_NOPROGRESS (no bar), _INDETERMINATE, _NORMAL (green), _ERROR (red), _PAUSED (yellow);
;       a state with a bar shows the latest value first
;   SetTaskBarToolTipW(Wnd: HWND; Text: String)
;       the thumbnail's tooltip
;   SetTaskBarOverlayIconW(Wnd: HWND; Icon: THandle; Description: String)
;       a small icon over the button; the description is what screen readers say of it
;   TaskBarAddButtonW(Icon: THandle; Tip: String; ClickProc: Longword; Background: Boolean): Integer
;       a toolbar button: its index, or 0 when none was added (seven are there, or Windows is
;       older than 7); ClickProc comes from CreateCallback (below), a NativeInt in Inno Setup 7;
;       without Background only the icon shows
;   TaskBarUpdateButtons(Wnd: HWND)
;       the toolbar on the window's button; a button added later shows at its next change
;   TaskBarButtonEnabled(Index: Integer; Enabled: Boolean)
;   TaskBarButtonToolTipW(Index: Integer; Tip: String)
;   TaskBarButtonIcon(Index: Integer; Icon: THandle)
;   TaskBarButtonIconAndTipW(Index: Integer; Icon: THandle; Tip: String)
;       a button changed; the last one changes both at once
;   TaskBarForgetIcon(Icon: THandle)
;       Kelvira sends the icon no more: call it before destroying an icon that you gave it
;   TaskBarV10(PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean;
;     HeightReduction, WidthReduction: Integer; var Margins: TKelviraMargins)
;   TaskBarV11(OwnButtonWnd: HWND)
;   TaskBarV12(PreviewWnd, SourceWnd: HWND; Glass: Boolean)
;       the thumbnail shows the wizard on Inno Setup up to 6.3: copied into a preview window, on
;       a button of its own, or drawn live by the desktop composition (README.md says which)
;   TaskBarDestroy
;       Kelvira out of the host's windows and timers; this file calls it as Setup ends
;
; 8-bit forms, for older scripts, take an AnsiString in the system's code page for each String:
; SetTaskBarToolTip, SetTaskBarOverlayIcon (without a description), TaskBarAddButton,
; TaskBarButtonToolTip, TaskBarButtonIconAndTip. Besides the exports: KelviraLoadOverlayIcon and
; KelviraLoadButtonIcon(FileName), an .ico file at the size the shell shows it (0 when it cannot
; be read), destroyed as Setup ends; KelviraFreeIcon(Icon), one of those destroyed earlier;
; KelviraProcessMessages, for a loop of the script's own that clicks are to reach; KelviraVersion.
;
; ---- The uninstaller: KelviraUninstall ----
;
; #define KelviraUninstall before the #include, and every export is declared a second time, with
; the prefix Uninstall (UninstallSetTaskBarProgressValue, ...), for the uninstall event functions
; only; window 0 there owns the uninstaller's button. Kelvira.dll goes to {app} too, an ordinary
; file of the installation under a name of the product's own (Kelvira-<8 hex digits of its
; AppId>.dll), and the uninstaller's first call loads a copy of it in its temporary folder. This
; file's DeinitializeUninstall handler tears down and unloads it; the uninstaller before 6.0.5
; runs no handler of an included file, and a script wanting its log lines there calls
; KelviraDeinitializeUninstall from its own.
;
; ---- The setup log: KelviraLog ----
;
; #define KelviraLog before the #include, and every call of an export writes one line to the setup
; log (/LOG), with its arguments and what Kelvira did with it:
;
;   Kelvira: SetTaskBarProgressValue(0, 40): sent
;   Kelvira: SetTaskBarToolTipW(0, 'Installing'): kept until the window has its button
;   Kelvira: TaskBarButtonEnabled(9, False): nothing, 9 is not a button (1 to 7)
;
; Lines of their own name the Kelvira.dll that the calls reach, what Kelvira sees go wrong as
; Setup runs (a click procedure of another form, an icon freed while shown, a toolbar never
; installed, a text the code page cannot hold, a window that never had its button, ...), and a
; call the shell failed, before the report that ends Setup. Without KelviraLog none of it is
; compiled in.
;
; ---- Click procedures ----
;
;   procedure HelpClicked(Index: Integer);
;   ...
;   TaskBarAddButtonW(Icon, 'Help', CreateCallback(@HelpClicked), True);
;
; A procedure of one Integer, the button's index, and of no other form: in a procedure(var Index:
; Integer) Pascal Script takes the index for an address, and Setup ends with an access violation
; as soon as it reads Index. (In a 32-bit Setup another number of parameters, or a function of
; one Integer, does no harm, and KelviraLog says so.) A click is a message to Setup's window: none
; arrives while the script works in a loop of its own unless the loop calls KelviraProcessMessages.
;
; ---- Rules ----
;
; - Save a script with texts outside ASCII as UTF-8 with a byte order mark: the compilers up to 6.2
;   read one without it in the system's code page.
; - Kelvira keeps every icon it is given, to send it again when the shell makes the button anew,
;   and destroys none: give the overlay or the button another icon before destroying the one it
;   shows, and have Kelvira forget it first (KelviraFreeIcon does, or TaskBarForgetIcon).
; - This file's DeinitializeSetup handler runs before the script's own: calls made there still
;   reach the shell, but Kelvira follows no button any more.
; - On Windows before 7 (the preview modes: before Vista), and without the shell's taskbar object,
;   every export does nothing. A call that the shell fails for a window that has its button ends
;   Setup with "Runtime error 229" and exit code 229; an object that fails to start (HrInit) shows
;   the same as Setup starts, and the host, which cannot import the DLL then, ends with code 1.
; - The compiler refuses, saying what to do: this file before [Setup]; code of the script's before
;   the #include that uses a name this file declares; an export the script imports itself; a name
;   of this file's that the script declares (the exports, TBPF_..., TKelviraMargins,
;   TKelviraMessage, KelviraVersion, the icon functions; every other name here begins with
;   Kelvira); a Kelvira.dll its Setup cannot load (the 64-bit one in Inno Setup 6, whose Setups are
;   all 32-bit; in Inno Setup 7 one of another architecture than SetupArchitecture). It sees the
;   script only up to the #include, and names what it found there, not a line of the script's.
;
; ---- The machinery, from here on: the checks, which read the script up to the #include and so
; come before any code of this file's; the DLL under [Files]; the declarations, made by one macro
; for Setup and again for the uninstaller; the uninstaller's copy of the DLL; the icon loaders and
; the message loop; KelviraLog's procedures; the teardown. ----

#ifndef KelviraIncluded
#define KelviraIncluded

; The preprocessor's names that the script must leave to this file.
#define KelviraTaken \
  Defined(KelviraVersion) ? "KelviraVersion" : \
  Defined(KelviraVersionMajor) ? "KelviraVersionMajor" : \
  Defined(KelviraVersionMinor) ? "KelviraVersionMinor" : \
  Defined(KelviraVersionPatch) ? "KelviraVersionPatch" : \
  Defined(KelviraCallback) ? "KelviraCallback" : Defined(KelviraImport) ? "KelviraImport" : ""
#if KelviraTaken != ""
  #pragma error "Kelvira: the script defines " + KelviraTaken + \
    ", which Kelvira.iss defines: rename the script's"
#endif

; The one place of Kelvira's version: the DLL's version resource and the release archive's name
; are made from these.
#define KelviraVersionMajor 1
#define KelviraVersionMinor 1
#define KelviraVersionPatch 0
#define KelviraVersion Str(KelviraVersionMajor) + "." + Str(KelviraVersionMinor) + "." + Str(KelviraVersionPatch)

; ---- Mistakes refused at compile time. The preprocessor's Find looks at the translation so far:
; the script up to this #include, with what it included before, and numbers its lines in its own
; way, which is not the script's. ----

#if Find(0, "[Setup]", FIND_MATCH | FIND_TRIM) < 0
  #pragma error \
    "Kelvira: #include Kelvira.iss after the [Setup] section, whose SetupArchitecture it reads"
#endif

; The line of the first [Code] header, less than 0 without one.
#define KelviraCode Find(0, "[Code]", FIND_MATCH | FIND_TRIM)

; Find over the lines of [Code] sections only, from the one whose header is on line Header on: the
; first line that meets the three conditions (each a text and Find's flags), less than 0 without
; one. Only code counts: the comments at the top of this file, in its [Files] section, and the
; lines of the script's other sections may name anything.
#define KelviraFindInCode(int Header, str A, int FA, str B, int FB, str C, int FC) \
  Header < 0 ? -1 : ( \
    Local[0] = Find(Header + 1, "[", FIND_BEGINS | FIND_TRIM, "]", FIND_ENDS), \
    Local[1] = Find(Header + 1, A, FA, B, FB, C, FC), \
    Local[1] >= 0 && (Local[0] < 0 || Local[1] < Local[0]) ? Local[1] : \
    Local[0] < 0 ? -1 : \
    KelviraFindInCode(Find(Local[0], "[Code]", FIND_MATCH | FIND_TRIM), A, FA, B, FB, C, FC))

; Lists of names, one space between two.
#define KelviraFirst(str List) Copy(List, 1, Pos(" ", List + " ") - 1)
#define KelviraRest(str List) Copy(List, Pos(" ", List + " ") + 1)
#define KelviraPrefixed(str Prefix, str List) \
  List == "" ? "" : Prefix + KelviraFirst(List) + " " + KelviraPrefixed(Prefix, KelviraRest(List))

; A W form before its 8-bit form, which the W form's name begins with.
#define KelviraExports \
  "SetTaskBarProgressValue SetTaskBarProgressState SetTaskBarToolTipW SetTaskBarToolTip " + \
  "SetTaskBarOverlayIconW SetTaskBarOverlayIcon TaskBarAddButtonW TaskBarAddButton " + \
  "TaskBarUpdateButtons TaskBarButtonEnabled TaskBarButtonToolTipW TaskBarButtonToolTip " + \
  "TaskBarButtonIconAndTipW TaskBarButtonIconAndTip TaskBarButtonIcon TaskBarForgetIcon " + \
  "TaskBarV10 TaskBarV11 TaskBarV12 TaskBarDestroy"
#define KelviraNames KelviraExports + \
  " KelviraVersion TBPF_NOPROGRESS TBPF_INDETERMINATE TBPF_NORMAL TBPF_ERROR TBPF_PAUSED" + \
  " TKelviraMargins TKelviraMessage KelviraLoadOverlayIcon KelviraLoadButtonIcon" + \
  " KelviraFreeIcons KelviraFreeIcon KelviraProcessMessages" + \
  (Defined(KelviraUninstall) ? " " + KelviraPrefixed("Uninstall", KelviraExports) : "")

; The first export of List that a line of code imports from Kelvira.dll, or "".
#define KelviraImportedIn(str List) \
  List == "" ? "" : \
  KelviraFindInCode(KelviraCode, "'" + KelviraFirst(List) + "@", FIND_CONTAINS, "Kelvira.dll", \
    FIND_CONTAINS, "Kelvira.dll", FIND_CONTAINS) >= 0 ? \
  KelviraFirst(List) : KelviraImportedIn(KelviraRest(List))

; Whether a line of code declares Name: a procedure or function of that name, or a constant,
; variable or type first on its line. Find trims the lines for every string if the first string's
; flags say so.
#define KelviraDeclares(str Name) \
  KelviraFindInCode(KelviraCode, "procedure " + Name + "(", FIND_CONTAINS | FIND_TRIM, \
    "procedure " + Name + ";", FIND_CONTAINS | FIND_OR, \
    "function " + Name + "(", FIND_CONTAINS | FIND_OR) >= 0 || \
  KelviraFindInCode(KelviraCode, "function " + Name + ":", FIND_CONTAINS | FIND_TRIM, \
    Name + " ", FIND_BEGINS | FIND_OR, Name + "=", FIND_BEGINS | FIND_OR) >= 0 || \
  KelviraFindInCode(KelviraCode, Name + ":", FIND_BEGINS | FIND_TRIM, Name + ",", \
    FIND_BEGINS | FIND_OR, Name + ",", FIND_BEGINS | FIND_OR) >= 0

; The first name of List that a line of code declares, or "".
#define KelviraDeclaredIn(str List) \
  List == "" ? "" : KelviraDeclares(KelviraFirst(List)) ? KelviraFirst(List) : \
  KelviraDeclaredIn(KelviraRest(List))

; The first name of List that a line of code uses, outside a comment that begins its line, or "".
; Code of the script's, or of a library it included, that names none of this file's names may come
; before the #include: what it calls is declared before it, and the event functions of every
; included file run before the script's own wherever they stand.
#define KelviraUsedIn(str List) \
  List == "" ? "" : \
  KelviraFindInCode(KelviraCode, KelviraFirst(List), FIND_CONTAINS | FIND_TRIM, "{", \
    FIND_BEGINS | FIND_NOT, "//", FIND_BEGINS | FIND_NOT) >= 0 ? KelviraFirst(List) : \
  KelviraUsedIn(KelviraRest(List))

#if KelviraCode >= 0
  #define KelviraImported KelviraImportedIn(KelviraExports)
  #if KelviraImported != ""
    #pragma error "Kelvira: the script imports " + KelviraImported + \
      " from Kelvira.dll itself: delete that declaration, Kelvira.iss declares every export"
  #endif
  #define KelviraDeclared KelviraDeclaredIn(KelviraNames)
  #if KelviraDeclared != ""
    #pragma error "Kelvira: the script declares " + KelviraDeclared + \
      ", which Kelvira.iss declares: rename the script's or delete it"
  #endif
  ; The uninstaller's forms first: their names end with the names of Setup's.
  #define KelviraUsed KelviraUsedIn( \
    (Defined(KelviraUninstall) ? KelviraPrefixed("Uninstall", KelviraExports) : "") + KelviraNames)
  #if KelviraUsed != ""
    #pragma error "Kelvira: the script's code uses " + KelviraUsed + " before #include " + \
      "Kelvira.iss declares it: move the #include above the [Code] section of that code"
  #endif
#endif

#ifndef KelviraDll
  #if SetupSetting("SetupArchitecture") == "x64"
    #define KelviraDll AddBackslash(ExtractFilePath(__PATHFILENAME__)) + "x64\Kelvira.dll"
  #else
    #define KelviraDll AddBackslash(ExtractFilePath(__PATHFILENAME__)) + "x86\Kelvira.dll"
  #endif
#endif

; The DLL's version resource names its architecture (none in a DLL older than that).
#define KelviraArchitecture GetStringFileInfo(KelviraDll, "Architecture")
#if Ver < EncodeVer(7, 0, 0)
  #if KelviraArchitecture == "x64"
    #pragma error "Kelvira: " + KelviraDll + " is the 64-bit Kelvira.dll, which no Setup " + \
      "of Inno Setup 6 can load (they are 32-bit, in 64-bit install mode too): take " + \
      "x86\Kelvira.dll"
  #endif
#else
  #define KelviraSetupArchitecture \
    LowerCase(SetupSetting("SetupArchitecture")) == "x64" ? "x64" : "x86"
  #if KelviraArchitecture != "" && KelviraArchitecture != KelviraSetupArchitecture
    #pragma error "Kelvira: " + KelviraDll + " is the " + KelviraArchitecture + \
      " Kelvira.dll, and this Setup is " + KelviraSetupArchitecture + \
      " (SetupArchitecture): take " + KelviraSetupArchitecture + "\Kelvira.dll"
  #endif
#endif

; Inno Setup 7's CreateCallback gives a NativeInt, the width of an address in either Setup.
#if Ver >= EncodeVer(7, 0, 0)
  #define KelviraCallback "NativeInt"
#else
  #define KelviraCallback "Longword"
#endif

; The prefix of the names under which this file imports the exports: none, or under KelviraLog
; one that leaves the public names to the procedures that log each call.
#ifdef KelviraLog
  #define KelviraImport "KelviraDll"
#else
  #define KelviraImport ""
#endif

; A 64-bit Setup (Inno Setup 7, SetupArchitecture=x64), where addresses and handles are 8 bytes.
#define KelviraWide Ver >= EncodeVer(7, 0, 0) && LowerCase(SetupSetting("SetupArchitecture")) == "x64"

#ifdef KelviraUninstall
  ; The uninstaller's Kelvira.dll in {app}: a name of this product's own, the same in every version
  ; of it, made of its AppId (which Inno Setup takes from AppName without one).
  #define KelviraAppId SetupSetting("AppId") != "" ? SetupSetting("AppId") : SetupSetting("AppName")
  #define KelviraUninstallDll \
    "Kelvira-" + LowerCase(Copy(GetMD5OfUnicodeString(KelviraAppId), 1, 8)) + ".dll"
#endif

Source: "{#KelviraDll}"; Flags: dontcopy
#ifdef KelviraUninstall
; An ordinary file of the installation, which Inno Setup removes with it. Always replaced: the
; uninstaller runs the code of the last installation, which calls what its own DLL exports.
Source: "{#KelviraDll}"; DestDir: "{app}"; DestName: "{#KelviraUninstallDll}"; Flags: ignoreversion
#endif

[Code]
const
  KelviraVersion = '{#KelviraVersion}';

  { Progress states of SetTaskBarProgressState. }
  TBPF_NOPROGRESS = 0;    { no bar }
  TBPF_INDETERMINATE = 1; { a bar that moves without a value }
  TBPF_NORMAL = 2;        { green }
  TBPF_ERROR = 4;         { red }
  TBPF_PAUSED = 8;        { yellow }

type
  { Glass margins of TaskBarV10, in pixels. }
  TKelviraMargins = record
    Left, Right, Top, Bottom: Integer;
  end;

  { Room for a MSG of either Setup: 28 bytes in a 32-bit one, 48 in a 64-bit one. }
  TKelviraMessage = array[0..11] of Longint;

{ One export of the form being declared: KelviraForm is its prefix, KelviraFrom where its exports
  come from, KelviraFormImport the prefix of the names it imports them under. Result is the type of
  a function's result, '' for a procedure. In the uninstaller's form without KelviraLog
  (KelviraGuarded) the public name is a routine of this file that calls the import only once the
  uninstaller has loaded its Kelvira.dll. }
#define KelviraExport(str Name, str Params, str Args, str Result) \
  Local[0] = (Result == "" ? "procedure " : "function "), \
  Local[1] = (Params == "" ? "" : "(" + Params + ")") + (Result == "" ? "" : ": " + Result) + ";", \
  Local[0] + KelviraFormImport + KelviraForm + Name + Local[1] + " external '" + Name + "@" + \
    KelviraFrom + "';" + \
  (KelviraGuarded == 0 ? "" : " " + Local[0] + KelviraForm + Name + Local[1] + " begin " + \
    (Result == "" ? "" : "Result := 0; ") + "if KelviraUninstallLoaded then " + \
    (Result == "" ? "" : "Result := ") + KelviraFormImport + KelviraForm + Name + \
    (Args == "" ? "" : "(" + Args + ")") + "; end;")

#sub KelviraImports
{ ---- The exports of one form; what each does, the list at the top of this file says ---- }

#emit KelviraExport("SetTaskBarProgressValue", "Wnd: HWND; Value: Integer", "Wnd, Value", "")
#emit KelviraExport("SetTaskBarProgressState", "Wnd: HWND; State: Integer", "Wnd, State", "")
#emit KelviraExport("SetTaskBarToolTipW", "Wnd: HWND; Text: String", "Wnd, Text", "")
#emit KelviraExport("SetTaskBarOverlayIconW", "Wnd: HWND; Icon: THandle; Description: String", \
  "Wnd, Icon, Description", "")

{ The toolbar: seven buttons at the most, tips cut after 259 characters, an index outside 1 to 7
  ignored. }
#emit KelviraExport("TaskBarAddButtonW", "Icon: THandle; Tip: String; ClickProc: " + \
  KelviraCallback + "; Background: Boolean", "Icon, Tip, ClickProc, Background", "Integer")
#emit KelviraExport("TaskBarUpdateButtons", "Wnd: HWND", "Wnd", "")
#emit KelviraExport("TaskBarButtonEnabled", "Index: Integer; Enabled: Boolean", "Index, Enabled", "")
#emit KelviraExport("TaskBarButtonToolTipW", "Index: Integer; Tip: String", "Index, Tip", "")
#emit KelviraExport("TaskBarButtonIcon", "Index: Integer; Icon: THandle", "Index, Icon", "")
#emit KelviraExport("TaskBarButtonIconAndTipW", "Index: Integer; Icon: THandle; Tip: String", \
  "Index, Icon, Tip", "")
#emit KelviraExport("TaskBarForgetIcon", "Icon: THandle", "Icon", "")

{ The preview modes, Windows Vista on; from Inno Setup 6.4 the wizard owns the button and its
  thumbnail shows the wizard already. }
#emit KelviraExport("TaskBarV10", "PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean; " + \
  "HeightReduction, WidthReduction: Integer; var Margins: TKelviraMargins", \
  "PreviewWnd, SourceWnd, UseWindowDC, Glass, HeightReduction, WidthReduction, Margins", "")
#emit KelviraExport("TaskBarV11", "OwnButtonWnd: HWND", "OwnButtonWnd", "")
#emit KelviraExport("TaskBarV12", "PreviewWnd, SourceWnd: HWND; Glass: Boolean", \
  "PreviewWnd, SourceWnd, Glass", "")

{ Calling it again is harmless. }
#emit KelviraExport("TaskBarDestroy", "", "", "")

{ The 8-bit forms, texts in the system's code page; the overlay's without a description. }
#emit KelviraExport("SetTaskBarToolTip", "Wnd: HWND; Text: AnsiString", "Wnd, Text", "")
#emit KelviraExport("SetTaskBarOverlayIcon", "Wnd: HWND; Icon: THandle", "Wnd, Icon", "")
#emit KelviraExport("TaskBarAddButton", "Icon: THandle; Tip: AnsiString; ClickProc: " + \
  KelviraCallback + "; Background: Boolean", "Icon, Tip, ClickProc, Background", "Integer")
#emit KelviraExport("TaskBarButtonToolTip", "Index: Integer; Tip: AnsiString", "Index, Tip", "")
#emit KelviraExport("TaskBarButtonIconAndTip", "Index: Integer; Icon: THandle; Tip: AnsiString", \
  "Index, Icon, Tip", "")
#endsub

{ Setup's forms, from the DLL that Setup extracts to its temporary folder. }
#define public KelviraForm ""
#define public KelviraFrom "files:Kelvira.dll stdcall"
#define public KelviraFormImport KelviraImport
#define public KelviraGuarded 0
#expr KelviraImports

#ifdef KelviraUninstall
{ ---- The same exports for the uninstaller, which loads them from a copy of the installed DLL in
  its temporary folder. The installed file is never
  in use, and Inno Setup deletes it with the rest of the installation. The copy is made at the
  first call, on every host (the uninstaller of 6.0.2 runs no event handler of this file), and
  the DLL is imported only then (delayload): a missing DLL keeps no uninstallation from running. ---- }

var
  { 0 before the first call, 1 while the DLL is loaded, 2 when it could not be copied, 3 after the
    teardown. }
  KelviraUninstallState: Integer;

function KelviraUninstallLoaded: Boolean;
begin
  if KelviraUninstallState = 0 then begin
    if FileCopy(ExpandConstant('{app}\{#KelviraUninstallDll}'),
      ExpandConstant('{tmp}\Kelvira.dll'), False) then
      KelviraUninstallState := 1
    else begin
      KelviraUninstallState := 2;
      Log('Kelvira: ' + ExpandConstant('{app}\{#KelviraUninstallDll}') + ' could not be ' +
        'copied to the temporary folder: the Uninstall calls do nothing');
    end;
  end;
  Result := KelviraUninstallState = 1;
end;

#define public KelviraForm "Uninstall"
#define public KelviraFrom "{tmp}\Kelvira.dll stdcall uninstallonly delayload"
#define public KelviraFormImport "KelviraDll"
#ifdef KelviraLog
  #define public KelviraGuarded 0
#else
  #define public KelviraGuarded 1
#endif
#expr KelviraImports
#endif

{ ---- Icons from files, at the sizes the shell shows them ---- }

function KelviraLoadImage(Instance: THandle; Name: String; ImageType, Width, Height: Integer;
  Flags: Longword): THandle;
  external 'LoadImageW@user32.dll stdcall';
function KelviraSystemMetric(Index: Integer): Integer;
  external 'GetSystemMetrics@user32.dll stdcall';
function KelviraDestroyIcon(Icon: THandle): Boolean;
  external 'DestroyIcon@user32.dll stdcall';

var
  KelviraIcons: array of THandle;
#ifdef KelviraLog
  { For KelviraLog's lines below: the icon that Kelvira is told to forget, for those about where
    it still shows; set at the teardown, where every icon is freed as Setup ends and may well
    still show. }
  KelviraForgotten: THandle;
  KelviraEnding: Boolean;
#endif

function KelviraLoadIcon(const FileName: String; Width, Height: Integer): THandle;
var
  Count: Integer;
begin
  { IMAGE_ICON, LR_LOADFROMFILE }
  Result := KelviraLoadImage(0, FileName, 1, Width, Height, $10);
  if Result <> 0 then begin
    Count := GetArrayLength(KelviraIcons);
    SetArrayLength(KelviraIcons, Count + 1);
    KelviraIcons[Count] := Result;
  end;
end;

{ An .ico file at the small-icon size, for SetTaskBarOverlayIconW; 0 when it cannot be read.
  The icon is destroyed when Setup ends, after TaskBarDestroy. }
function KelviraLoadOverlayIcon(const FileName: String): THandle;
begin
  { SM_CXSMICON, SM_CYSMICON }
  Result := KelviraLoadIcon(FileName, KelviraSystemMetric(49), KelviraSystemMetric(50));
end;

{ An .ico file at the icon size, for toolbar buttons; destroyed as above. }
function KelviraLoadButtonIcon(const FileName: String): THandle;
begin
  { SM_CXICON, SM_CYICON }
  Result := KelviraLoadIcon(FileName, KelviraSystemMetric(11), KelviraSystemMetric(12));
end;

{ Kelvira forgets the icon wherever it keeps it, so that it never sends the icon again once it is
  destroyed, in the uninstaller only if the uninstaller's DLL was loaded. Under KelviraLog the
  places where the icon still shows get their lines. }
procedure KelviraForgetIcon(Icon: THandle);
begin
#ifdef KelviraLog
  KelviraForgotten := Icon;
#endif
#ifdef KelviraUninstall
  if IsUninstaller then begin
    if KelviraUninstallState = 1 then
      KelviraDllUninstallTaskBarForgetIcon(Icon);
    Exit;
  end;
#endif
  {#KelviraImport}TaskBarForgetIcon(Icon);
end;

{ Destroys an icon of the loaders before Setup ends. Change the overlay or the button that shows
  it first: Kelvira forgets it, and a button that still showed it shows no icon there once the
  shell makes it anew. }
procedure KelviraFreeIcon(Icon: THandle);
var
  I: Integer;
begin
  for I := 0 to GetArrayLength(KelviraIcons) - 1 do
    if KelviraIcons[I] = Icon then begin
      KelviraForgetIcon(Icon);
      KelviraDestroyIcon(Icon);
      KelviraIcons[I] := 0;
    end;
end;

{ At the teardown: every icon of the loaders. }
procedure KelviraFreeIcons;
var
  I: Integer;
begin
#ifdef KelviraLog
  KelviraEnding := True;
#endif
  for I := 0 to GetArrayLength(KelviraIcons) - 1 do
    if KelviraIcons[I] <> 0 then begin
      KelviraForgetIcon(KelviraIcons[I]);
      KelviraDestroyIcon(KelviraIcons[I]);
    end;
  SetArrayLength(KelviraIcons, 0);
end;

{ ---- A loop of the script's own: the toolbar's clicks arrive while it works ---- }

function KelviraPeekMessage(var Msg: TKelviraMessage; Wnd: HWND; First, Last, Remove: Cardinal):
  Boolean;
  external 'PeekMessageW@user32.dll stdcall';
function KelviraTranslateMessage(var Msg: TKelviraMessage): Boolean;
  external 'TranslateMessage@user32.dll stdcall';
function KelviraDispatchMessage(var Msg: TKelviraMessage): {#KelviraCallback};
  external 'DispatchMessageW@user32.dll stdcall';
procedure KelviraPostQuitMessage(ExitCode: Integer);
  external 'PostQuitMessage@user32.dll stdcall';

{ Hands every message waiting for Setup's windows on to them, the toolbar's clicks among them, and
  returns. A click reaches the script as a message to Setup's window, which nothing hands on while
  the script works in a loop of its own: call this in the loop. }
procedure KelviraProcessMessages;
var
  Msg: TKelviraMessage;
begin
  { PM_REMOVE }
  while KelviraPeekMessage(Msg, 0, 0, 0, 1) do begin
    { WM_QUIT (the message at offset 4, or 8 in a 64-bit Setup) ends the host's own loop, which
      must see it: posted again, with its code (the parameter after the message). }
#if KelviraWide
    if Msg[2] = $12 then begin
      KelviraPostQuitMessage(Msg[4]);
#else
    if Msg[1] = $12 then begin
      KelviraPostQuitMessage(Msg[2]);
#endif
      Exit;
    end;
    KelviraTranslateMessage(Msg);
    KelviraDispatchMessage(Msg);
  end;
end;

#ifdef KelviraLog
{ ---- KelviraLog: the procedures of the public names call the exports imported above and write
  one line to the setup log for each call. The library tells a procedure of this file what came
  of a call (TaskBarSetLog, registered before the first); what it tells outside the calls gets a
  line of its own. ---- }

function KelviraGetClassName(Wnd: HWND; ClassName: String; MaxCount: Integer): Integer;
  external 'GetClassNameW@user32.dll stdcall';
function KelviraGetModuleHandle(Name: String): THandle;
  external 'GetModuleHandleW@kernel32.dll stdcall';
function KelviraGetModuleFileName(Module: THandle; FileName: String; Size: Integer): Integer;
  external 'GetModuleFileNameW@kernel32.dll stdcall';

type
  { A call being made: its line up to what came of it, and what the library told of it (one of
    the numbers of KelviraOutcomeText, -1 for nothing, -2 for a call of the uninstaller's that
    reached no DLL). }
  KelviraCallState = record
    Text: String;
    Outcome, Value: Integer;
  end;

var
  { The calls being made, the innermost last: a call that runs the message loop runs the click
    procedures, whose calls are made inside it. }
  KelviraCalls: array of KelviraCallState;
  KelviraDepth: Integer;
  { Setup's, or the uninstaller's: the names in lines that tell the script what to call. }
  KelviraLoggedForm: String;
  KelviraButtonsAdded: Integer;
  KelviraToolbarInstalled: Boolean;

procedure KelviraLogLine(const Text: String);
begin
  Log('Kelvira: ' + Text);
end;

function KelviraWndText(Wnd: HWND): String;
var
  Count: Integer;
begin
  if Wnd = 0 then begin
    Result := '0';
    Exit;
  end;
  Result := StringOfChar(' ', 256);
  Count := KelviraGetClassName(Wnd, Result, 256);
  if Count > 0 then
    SetLength(Result, Count)
  else
    Result := Format('window $%x', [Wnd]);
end;

function KelviraQuoted(const Text: String): String;
begin
  Result := Text;
  StringChangeEx(Result, '''', '''''', True);
  Result := '''' + Result + '''';
end;

function KelviraBooleanText(Value: Boolean): String;
begin
  if Value then
    Result := 'True'
  else
    Result := 'False';
end;

function KelviraStateText(State: Integer): String;
begin
  case State of
    TBPF_NOPROGRESS: Result := 'TBPF_NOPROGRESS';
    TBPF_INDETERMINATE: Result := 'TBPF_INDETERMINATE';
    TBPF_NORMAL: Result := 'TBPF_NORMAL';
    TBPF_ERROR: Result := 'TBPF_ERROR';
    TBPF_PAUSED: Result := 'TBPF_PAUSED';
  else
    Result := IntToStr(State);
  end;
end;

function KelviraProcedureText(ClickProc: {#KelviraCallback}): String;
begin
  if ClickProc = 0 then
    Result := '0'
  else
    Result := 'callback';
end;

{ The arguments of TaskBarAddButton(W) as its line shows them. }
function KelviraButtonText(Icon: THandle; const Tip: String; ClickProc: {#KelviraCallback};
  Background: Boolean): String;
begin
  Result := IntToStr(Icon) + ', ' + KelviraQuoted(Tip) + ', ' + KelviraProcedureText(ClickProc) +
    ', ' + KelviraBooleanText(Background);
end;

#if Ver < EncodeVer(6, 3, 0)
{ This compiler reads a script without a byte order mark in the system's code page, where a text
  saved as UTF-8 becomes a character for each byte: an e with an acute accent, C3 A9, read as
  Windows-1252 is an A with a tilde and a copyright sign. }

{ The byte that Windows-1252 gives as C, or -1 for none. }
function KelviraWindows1252Byte(C: Char): Integer;
var
  Codes: String;
  I: Integer;
begin
  Result := Ord(C);
  if (Result < $80) or (Result >= $A0) and (Result <= $FF) then
    Exit;
  { $80 to $9F; the five codes that Windows-1252 leaves undefined stand for themselves. }
  Codes := #$20AC#$0081#$201A#$0192#$201E#$2026#$2020#$2021#$02C6#$2030#$0160#$2039#$0152;
  Codes := Codes + #$008D#$017D#$008F#$0090#$2018#$2019#$201C#$201D#$2022#$2013#$2014#$02DC;
  Codes := Codes + #$2122#$0161#$203A#$0153#$009D#$017E#$0178;
  for I := 1 to 32 do
    if Codes[I] = C then begin
      Result := $7F + I;
      Exit;
    end;
  Result := -1;
end;

{ Whether Text holds a whole UTF-8 sequence of two to four bytes, read as Windows-1252. Length
  and Pos are not called here: once a script has called a function of Pascal Script's, no
  variable declared after it may have its name, and scripts do call variables Length or Pos. }
function KelviraLooksMisread(const Text: String): Boolean;
var
  Ended: String;
  I, Code, Expected: Integer;
begin
  Result := False;
  Ended := Text + #0;
  Expected := 0;
  I := 1;
  while Ended[I] <> #0 do begin
    Code := KelviraWindows1252Byte(Ended[I]);
    if (Expected > 0) and (Code >= $80) and (Code <= $BF) then begin
      Expected := Expected - 1;
      if Expected = 0 then begin
        Result := True;
        Exit;
      end;
    end else if (Code >= $C2) and (Code <= $DF) then
      Expected := 1
    else if (Code >= $E0) and (Code <= $EF) then
      Expected := 2
    else if (Code >= $F0) and (Code <= $F4) then
      Expected := 3
    else
      Expected := 0;
    I := I + 1;
  end;
end;
#endif

{ What the line of a call with Text says of it besides what came of the call. }
function KelviraTextNote(const Text: String): String;
begin
  Result := '';
#if Ver < EncodeVer(6, 3, 0)
  if KelviraLooksMisread(Text) then
    Result := '; the text looks like UTF-8 read in the code page: save the script as UTF-8 with ' +
      'a byte order mark';
#endif
end;

{ The same for an 8-bit form, which was given Text and passes Ansi on. }
function KelviraAnsiNote(const Text: String; const Ansi: AnsiString; const WForm: String): String;
var
  Back: String;
begin
  Back := Ansi;
  if Back = Text then
    Result := KelviraTextNote(Text)
  else
    Result := '; the system''s code page cannot hold this text, which arrives as ' +
      KelviraQuoted(Back) + ': use ' + WForm;
end;

function KelviraGateText(Preview: Boolean): String;
begin
  if Preview then begin
    if GetWindowsVersion >= $06000000 then
      Result := 'nothing, the desktop composition service is missing'
    else
      Result := 'nothing, Kelvira needs Windows Vista';
  end else if GetWindowsVersion >= $06010000 then
    Result := 'nothing, the shell''s taskbar object could not be made'
  else
    Result := 'nothing, Kelvira needs Windows 7';
end;

{ A call of the uninstaller's that reached no DLL. }
function KelviraUnloadedText: String;
begin
  Result := 'nothing, the uninstaller has no Kelvira.dll loaded';
#ifdef KelviraUninstall
  if KelviraUninstallState = 3 then
    Result := 'nothing, Kelvira.dll is unloaded: call no Uninstall export after ' +
      'DeinitializeUninstall';
#endif
end;

{ What the library's outcome numbers mean; -2, a call that reached no DLL. }
function KelviraOutcomeText(const Call: KelviraCallState; Preview: Boolean): String;
begin
  case Call.Outcome of
    -2: Result := KelviraUnloadedText;
    0: Result := 'sent';
    1: Result := 'kept until the window has its button';
    2: Result := 'lost: the window has no taskbar button, and Kelvira cannot follow it';
    3: Result := 'held while the state shows no bar';
    4: Result := KelviraGateText(Preview);
    5: Result := Format('nothing, %d is not a progress state (TBPF_...)', [Call.Value]);
    6: Result := Format('nothing, %d is not a button (1 to 7)', [Call.Value]);
    7: Result := 'nothing, seven buttons are there already';
    8: Result := Format('kept for button %d, not added yet', [Call.Value]);
    9: Result := 'kept until ' + KelviraLoggedForm + 'TaskBarUpdateButtons installs the toolbar';
    10: Result := Format('added as button %d', [Call.Value]);
    11: Result := 'kept: Explorer is busy, sent again within a second';
    12: Result := 'kept until Explorer runs again';
  else
    Result := 'done';
  end;
end;

{ Where the script's teardown handler is, for lines that say what to call before it. }
function KelviraEndHandler: String;
begin
  if KelviraLoggedForm = '' then
    Result := 'DeinitializeSetup'
  else
    Result := 'DeinitializeUninstall';
end;

{ A line of its own: a window that never had its button. The command line is searched without
  Pos, as KelviraLooksMisread says why. }
function KelviraNeverShownText(Wnd: HWND): String;
var
  Tail: String;
begin
  Result := KelviraWndText(Wnd) + ' never had a taskbar button: what was asked of it never ' +
    'showed (a window has one only while shown, and not as a tool window or an owned one ' +
    'without WS_EX_APPWINDOW)';
#if Ver >= EncodeVer(6, 4, 0)
  if KelviraWndText(Wnd) = 'TApplication' then
    Result := Result + '; from Inno Setup 6.4 on the button is the wizard''s: pass 0 for it';
#endif
  Tail := UpperCase(GetCmdTail);
  if StringChangeEx(Tail, '/VERYSILENT', '', True) > 0 then
    Result := Result + '; under /VERYSILENT no window of Setup''s shows, and none has a button';
end;

{ A line of its own: an icon being forgotten that a button still shows (Place 0: the overlay; 1
  to 7: a toolbar button). }
function KelviraShownIconText(Wnd: HWND; Place: Integer): String;
begin
  if Place = 0 then
    Result := Format('icon %d is freed while the overlay of %s still shows it: Kelvira sends ' +
      'it no more; change the overlay first', [KelviraForgotten, KelviraWndText(Wnd)])
  else
    Result := Format('icon %d is freed while button %d on the toolbar of %s still shows it: ' +
      'Kelvira sends it no more; give the button another icon first', [KelviraForgotten, Place,
      KelviraWndText(Wnd)]);
end;

{ A line of its own, written at once: the process ends after the fatal report that follows. }
function KelviraFailedText(Failure: Integer): String;
var
  Ending: String;
begin
  if IsUninstaller then
    Ending := 'the uninstaller ends'
  else
    Ending := 'Setup ends';
  if KelviraDepth > 0 then
    Result := Format('%s: the shell''s taskbar object failed it (0x%.8x): %s with Runtime ' +
      'error 229', [KelviraCalls[KelviraDepth - 1].Text, Failure, Ending])
  else
    Result := Format('the shell''s taskbar object failed a call of Kelvira''s own, outside the ' +
      'script''s calls (0x%.8x): %s with Runtime error 229', [Failure, Ending]);
end;

{ The library's procedure: what came of the call being made, kept for its line (the last one
  counts); what came outside the calls, a line of its own. }
procedure KelviraHear(Outcome: Integer; Wnd: HWND; Value, Extra: Integer);
begin
  case Outcome of
    20: KelviraLogLine(KelviraWndText(Wnd) + ' has its taskbar button now, with what was kept ' +
      'for it');
    21: KelviraLogLine(KelviraNeverShownText(Wnd));
    22: KelviraLogLine('the click procedure of button ' + IntToStr(Value) + ' took ' +
      IntToStr(Extra) + ' bytes of arguments where one Integer takes 4: declare it as a ' +
      'procedure of one Integer, the button''s index');
    23: if not KelviraEnding then
      KelviraLogLine(KelviraShownIconText(Wnd, Value));
    24: KelviraLogLine('the toolbar installed on ' + KelviraWndText(Wnd) + ' after ' +
      KelviraLoggedForm + 'TaskBarDestroy shows its buttons, but routes no click: install it ' +
      'before ' + KelviraEndHandler);
    25: KelviraLogLine('the click procedure of button ' + IntToStr(Value) + ' is a function, ' +
      'whose result Kelvira drops: declare it as a procedure of one Integer, the button''s index');
    26: KelviraLogLine(KelviraFailedText(Value));
  else
    if KelviraDepth > 0 then begin
      KelviraCalls[KelviraDepth - 1].Outcome := Outcome;
      KelviraCalls[KelviraDepth - 1].Value := Value;
    end;
  end;
end;

{ The first line of a form's log: which Kelvira.dll its calls reach, and where the host put it. }
function KelviraLoadedText: String;
var
  Module: THandle;
  Path, Version: String;
  Count: Integer;
begin
  Module := KelviraGetModuleHandle('Kelvira.dll');
  Path := StringOfChar(' ', 1024);
  Count := 0;
  if Module <> 0 then
    Count := KelviraGetModuleFileName(Module, Path, 1024);
  if Count <= 0 then begin
    Result := 'Kelvira.iss {#KelviraVersion}, no Kelvira.dll among the loaded modules';
    Exit;
  end;
  SetLength(Path, Count);
  if not GetVersionNumbersString(Path, Version) then
    Version := 'of no version';
  Result := 'Kelvira.iss {#KelviraVersion}, Kelvira.dll ' + Version + ' loaded from ' + Path;
end;

{ A call begins, Reached when it reaches a DLL; its line up to what came of it, the arguments in
  brackets unless there are none. }
procedure KelviraBegun(const Name, Arguments: String; Reached: Boolean);
begin
  if GetArrayLength(KelviraCalls) <= KelviraDepth then
    SetArrayLength(KelviraCalls, KelviraDepth + 1);
  KelviraCalls[KelviraDepth].Text := Name;
  if Arguments <> '' then
    KelviraCalls[KelviraDepth].Text := Name + '(' + Arguments + ')';
  if Reached then
    KelviraCalls[KelviraDepth].Outcome := -1
  else
    KelviraCalls[KelviraDepth].Outcome := -2;
  KelviraDepth := KelviraDepth + 1;
end;

{ The call ends: its line. }
procedure KelviraEnded(Preview: Boolean; const Note: String);
begin
  KelviraDepth := KelviraDepth - 1;
  KelviraLogLine(KelviraCalls[KelviraDepth].Text + ': ' +
    KelviraOutcomeText(KelviraCalls[KelviraDepth], Preview) + Note);
end;

procedure KelviraLogged(const Note: String);
begin
  KelviraEnded(False, Note);
end;

procedure KelviraLoggedPreview;
begin
  KelviraEnded(True, '');
end;

{ Counts a button added, for the teardown's check. }
procedure KelviraCounted(Index: Integer);
begin
  if Index > 0 then
    KelviraButtonsAdded := KelviraButtonsAdded + 1;
end;

{ At the teardown: buttons that were added, and never installed. }
procedure KelviraToolbarCheck(const Form: String);
begin
  if (KelviraButtonsAdded > 0) and not KelviraToolbarInstalled then
    KelviraLogLine(Format('%sTaskBarUpdateButtons was never called: the toolbar of the buttons ' +
      'added (%d) never showed; call it once they are added', [Form, KelviraButtonsAdded]));
end;

{ The logging procedures of one form: Setup's, or with the prefix Uninstall the uninstaller's,
  whose DLL is another. KelviraForm is the prefix, KelviraFrom where the form's exports come
  from. }
#sub KelviraLoggingForm
procedure KelviraDll{#KelviraForm}TaskBarSetLog(Listener: {#KelviraCallback});
  external 'TaskBarSetLog@{#KelviraFrom}';

var
  Kelvira{#KelviraForm}Listening: Boolean;

{ Before each call, of the export Name with Arguments as its line shows them: whether the form's
  DLL is there to call (Setup's always is). The library hears of this file's procedure once,
  before the first call, whose line the DLL's own comes before. }
function Kelvira{#KelviraForm}Call(const Name, Arguments: String): Boolean;
begin
  Result := {#KelviraForm == "" ? "True" : "KelviraUninstallLoaded"};
  if Result and not Kelvira{#KelviraForm}Listening then begin
    KelviraDll{#KelviraForm}TaskBarSetLog(CreateCallback(@KelviraHear));
    Kelvira{#KelviraForm}Listening := True;
    KelviraLogLine(KelviraLoadedText);
  end;
  KelviraBegun('{#KelviraForm}' + Name, Arguments, Result);
  KelviraLoggedForm := '{#KelviraForm}';
end;

procedure {#KelviraForm}SetTaskBarProgressValue(Wnd: HWND; Value: Integer);
begin
  if Kelvira{#KelviraForm}Call('SetTaskBarProgressValue', KelviraWndText(Wnd) + ', ' +
    IntToStr(Value)) then
    KelviraDll{#KelviraForm}SetTaskBarProgressValue(Wnd, Value);
  KelviraLogged('');
end;

procedure {#KelviraForm}SetTaskBarProgressState(Wnd: HWND; State: Integer);
begin
  if Kelvira{#KelviraForm}Call('SetTaskBarProgressState', KelviraWndText(Wnd) + ', ' +
    KelviraStateText(State)) then
    KelviraDll{#KelviraForm}SetTaskBarProgressState(Wnd, State);
  KelviraLogged('');
end;

procedure {#KelviraForm}SetTaskBarToolTipW(Wnd: HWND; Text: String);
begin
  if Kelvira{#KelviraForm}Call('SetTaskBarToolTipW', KelviraWndText(Wnd) + ', ' +
    KelviraQuoted(Text)) then
    KelviraDll{#KelviraForm}SetTaskBarToolTipW(Wnd, Text);
  KelviraLogged(KelviraTextNote(Text));
end;

procedure {#KelviraForm}SetTaskBarToolTip(Wnd: HWND; Text: String);
var
  Ansi: AnsiString;
begin
  Ansi := Text;
  if Kelvira{#KelviraForm}Call('SetTaskBarToolTip', KelviraWndText(Wnd) + ', ' +
    KelviraQuoted(Text)) then
    KelviraDll{#KelviraForm}SetTaskBarToolTip(Wnd, Ansi);
  KelviraLogged(KelviraAnsiNote(Text, Ansi, '{#KelviraForm}SetTaskBarToolTipW'));
end;

procedure {#KelviraForm}SetTaskBarOverlayIconW(Wnd: HWND; Icon: THandle; Description: String);
begin
  if Kelvira{#KelviraForm}Call('SetTaskBarOverlayIconW', KelviraWndText(Wnd) + ', ' +
    IntToStr(Icon) + ', ' + KelviraQuoted(Description)) then
    KelviraDll{#KelviraForm}SetTaskBarOverlayIconW(Wnd, Icon, Description);
  KelviraLogged(KelviraTextNote(Description));
end;

procedure {#KelviraForm}SetTaskBarOverlayIcon(Wnd: HWND; Icon: THandle);
begin
  if Kelvira{#KelviraForm}Call('SetTaskBarOverlayIcon', KelviraWndText(Wnd) + ', ' +
    IntToStr(Icon)) then
    KelviraDll{#KelviraForm}SetTaskBarOverlayIcon(Wnd, Icon);
  KelviraLogged('');
end;

function {#KelviraForm}TaskBarAddButtonW(Icon: THandle; Tip: String;
  ClickProc: {#KelviraCallback}; Background: Boolean): Integer;
begin
  Result := 0;
  if Kelvira{#KelviraForm}Call('TaskBarAddButtonW', KelviraButtonText(Icon, Tip, ClickProc,
    Background)) then
    Result := KelviraDll{#KelviraForm}TaskBarAddButtonW(Icon, Tip, ClickProc, Background);
  KelviraCounted(Result);
  KelviraLogged(KelviraTextNote(Tip));
end;

function {#KelviraForm}TaskBarAddButton(Icon: THandle; Tip: String;
  ClickProc: {#KelviraCallback}; Background: Boolean): Integer;
var
  Ansi: AnsiString;
begin
  Ansi := Tip;
  Result := 0;
  if Kelvira{#KelviraForm}Call('TaskBarAddButton', KelviraButtonText(Icon, Tip, ClickProc,
    Background)) then
    Result := KelviraDll{#KelviraForm}TaskBarAddButton(Icon, Ansi, ClickProc, Background);
  KelviraCounted(Result);
  KelviraLogged(KelviraAnsiNote(Tip, Ansi, '{#KelviraForm}TaskBarAddButtonW'));
end;

procedure {#KelviraForm}TaskBarUpdateButtons(Wnd: HWND);
begin
  if Kelvira{#KelviraForm}Call('TaskBarUpdateButtons', KelviraWndText(Wnd)) then
    KelviraDll{#KelviraForm}TaskBarUpdateButtons(Wnd);
  KelviraToolbarInstalled := True;
  KelviraLogged('');
end;

procedure {#KelviraForm}TaskBarButtonEnabled(Index: Integer; Enabled: Boolean);
begin
  if Kelvira{#KelviraForm}Call('TaskBarButtonEnabled', IntToStr(Index) + ', ' +
    KelviraBooleanText(Enabled)) then
    KelviraDll{#KelviraForm}TaskBarButtonEnabled(Index, Enabled);
  KelviraLogged('');
end;

procedure {#KelviraForm}TaskBarButtonToolTipW(Index: Integer; Tip: String);
begin
  if Kelvira{#KelviraForm}Call('TaskBarButtonToolTipW', IntToStr(Index) + ', ' +
    KelviraQuoted(Tip)) then
    KelviraDll{#KelviraForm}TaskBarButtonToolTipW(Index, Tip);
  KelviraLogged(KelviraTextNote(Tip));
end;

procedure {#KelviraForm}TaskBarButtonToolTip(Index: Integer; Tip: String);
var
  Ansi: AnsiString;
begin
  Ansi := Tip;
  if Kelvira{#KelviraForm}Call('TaskBarButtonToolTip', IntToStr(Index) + ', ' +
    KelviraQuoted(Tip)) then
    KelviraDll{#KelviraForm}TaskBarButtonToolTip(Index, Ansi);
  KelviraLogged(KelviraAnsiNote(Tip, Ansi, '{#KelviraForm}TaskBarButtonToolTipW'));
end;

procedure {#KelviraForm}TaskBarButtonIcon(Index: Integer; Icon: THandle);
begin
  if Kelvira{#KelviraForm}Call('TaskBarButtonIcon', IntToStr(Index) + ', ' + IntToStr(Icon)) then
    KelviraDll{#KelviraForm}TaskBarButtonIcon(Index, Icon);
  KelviraLogged('');
end;

procedure {#KelviraForm}TaskBarButtonIconAndTipW(Index: Integer; Icon: THandle; Tip: String);
begin
  if Kelvira{#KelviraForm}Call('TaskBarButtonIconAndTipW', IntToStr(Index) + ', ' +
    IntToStr(Icon) + ', ' + KelviraQuoted(Tip)) then
    KelviraDll{#KelviraForm}TaskBarButtonIconAndTipW(Index, Icon, Tip);
  KelviraLogged(KelviraTextNote(Tip));
end;

procedure {#KelviraForm}TaskBarButtonIconAndTip(Index: Integer; Icon: THandle; Tip: String);
var
  Ansi: AnsiString;
begin
  Ansi := Tip;
  if Kelvira{#KelviraForm}Call('TaskBarButtonIconAndTip', IntToStr(Index) + ', ' +
    IntToStr(Icon) + ', ' + KelviraQuoted(Tip)) then
    KelviraDll{#KelviraForm}TaskBarButtonIconAndTip(Index, Icon, Ansi);
  KelviraLogged(KelviraAnsiNote(Tip, Ansi, '{#KelviraForm}TaskBarButtonIconAndTipW'));
end;

{ Where the icon still shows gets its line during the call. }
procedure {#KelviraForm}TaskBarForgetIcon(Icon: THandle);
begin
  KelviraForgotten := Icon;
  if Kelvira{#KelviraForm}Call('TaskBarForgetIcon', IntToStr(Icon)) then
    KelviraDll{#KelviraForm}TaskBarForgetIcon(Icon);
  KelviraLogged('');
end;

procedure {#KelviraForm}TaskBarV10(PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean;
  HeightReduction, WidthReduction: Integer; var Margins: TKelviraMargins);
begin
  if Kelvira{#KelviraForm}Call('TaskBarV10', Format('%s, %s, %s, %s, %d, %d, (%d, %d, %d, %d)', [
    KelviraWndText(PreviewWnd), KelviraWndText(SourceWnd), KelviraBooleanText(UseWindowDC),
    KelviraBooleanText(Glass), HeightReduction, WidthReduction, Margins.Left, Margins.Right,
    Margins.Top, Margins.Bottom])) then
    KelviraDll{#KelviraForm}TaskBarV10(PreviewWnd, SourceWnd, UseWindowDC, Glass, HeightReduction,
      WidthReduction, Margins);
  KelviraLoggedPreview;
end;

procedure {#KelviraForm}TaskBarV11(OwnButtonWnd: HWND);
begin
  if Kelvira{#KelviraForm}Call('TaskBarV11', KelviraWndText(OwnButtonWnd)) then
    KelviraDll{#KelviraForm}TaskBarV11(OwnButtonWnd);
  KelviraLoggedPreview;
end;

procedure {#KelviraForm}TaskBarV12(PreviewWnd, SourceWnd: HWND; Glass: Boolean);
begin
  if Kelvira{#KelviraForm}Call('TaskBarV12', KelviraWndText(PreviewWnd) + ', ' +
    KelviraWndText(SourceWnd) + ', ' + KelviraBooleanText(Glass)) then
    KelviraDll{#KelviraForm}TaskBarV12(PreviewWnd, SourceWnd, Glass);
  KelviraLoggedPreview;
end;

{ What was kept for a window that never had its button gets its line during the call. }
procedure {#KelviraForm}TaskBarDestroy;
begin
  if Kelvira{#KelviraForm}Call('TaskBarDestroy', '') then
    KelviraDll{#KelviraForm}TaskBarDestroy;
  KelviraLogged('');
end;
#endsub

#define public KelviraForm ""
#define public KelviraFrom "files:Kelvira.dll stdcall"
#expr KelviraLoggingForm
#ifdef KelviraUninstall
  #define public KelviraForm "Uninstall"
  #define public KelviraFrom "{tmp}\Kelvira.dll stdcall uninstallonly delayload"
  #expr KelviraLoggingForm
#endif
#endif


{ ---- The teardown ---- }

<event('DeinitializeSetup')>
procedure KelviraDeinitializeSetup;
begin
#ifdef KelviraLog
  KelviraToolbarCheck('');
#endif
  TaskBarDestroy;
  KelviraFreeIcons;
end;

#ifdef KelviraUninstall
{ Runs also when the uninstallation did not, as when the user declined it. The script's handler,
  which runs after this one, calls no Uninstall export: the DLL is unloaded. On Inno Setup 6.0.2,
  whose uninstaller runs no event handler of an included file, the host unloads the DLL as it
  ends, and Kelvira takes itself out of the windows then; a script that wants this handler's log
  lines there calls it from its own DeinitializeUninstall. }
<event('DeinitializeUninstall')>
procedure KelviraDeinitializeUninstall;
begin
  if KelviraUninstallState = 1 then begin
#ifdef KelviraLog
    KelviraToolbarCheck('Uninstall');
#endif
    UninstallTaskBarDestroy;
    KelviraFreeIcons;
    UnloadDLL(ExpandConstant('{tmp}\Kelvira.dll'));
  end;
  KelviraUninstallState := 3;
end;

{ Scripts written for an earlier uninstaller of this file call it from their own
  CurUninstallStepChanged on Inno Setup 6.0.2; nothing needs it now. }
procedure KelviraCurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
end;
#endif
#endif
