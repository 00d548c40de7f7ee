; Kelvira for Inno Setup scripts: the taskbar button of the installer, driven from [Code].
;
;   #include "Kelvira.iss"
;
; once, at the top level of the script. It lists Kelvira.dll under [Files] (extracted to the
; setup's temporary folder, never installed), declares every export, and calls TaskBarDestroy when
; Setup ends (DeinitializeSetup), so no script can forget it. By default the DLL is taken from
; beside this file: x86\Kelvira.dll, or x64\Kelvira.dll for a 64-bit Setup
; (SetupArchitecture=x64, Inno Setup 7). Define KelviraDll to the DLL's path before the #include
; to take it from elsewhere.
;
; Put it after [Setup], whose SetupArchitecture it reads, and before the script's [Code], whose
; code calls what it declares. The compiler refuses, saying what to do: this file before [Setup],
; inside [Code] or after a [Code] section with code in it; a script that imports one of Kelvira's
; exports itself, or declares a name that this file declares (the exports, TBPF_...,
; TKelviraMargins, KelviraVersion and the icon functions; every other name of this file begins
; with Kelvira); and a Kelvira.dll that its Setup cannot load: the 64-bit one in Inno Setup 6,
; whose Setups are all 32-bit, in 64-bit install mode too, and in Inno Setup 7 one of another
; architecture than SetupArchitecture. The preprocessor sees the script only up to the #include:
; what comes after it is the compiler's to refuse.
;
; The setup log: #define KelviraLog before the #include, and every call of an export writes one
; line to the setup log, with its arguments and what Kelvira did with it:
;
;   Kelvira: SetTaskBarProgressValue(0, 40): sent
;   Kelvira: SetTaskBarToolTipW(0, 'Installing'): kept until the window has its button
;   Kelvira: TaskBarButtonEnabled(9, False): nothing, 9 is not a button (1 to 7)
;
; Windows are named by their class (0 stays 0), icons by their handle. Lines of their own tell
; when the shell made a window's button late and what was kept went on it, a click procedure that
; does not take one Integer, buttons added but never installed with TaskBarUpdateButtons (at
; Setup's end), and what was kept for a window that never had its button. An 8-bit form given a
; text that the system's code page cannot hold says so on its line, and with compilers up to 6.2
; so does a text that looks like UTF-8 read in the code page: a script saved without a byte order
; mark. The script stays as it is: under KelviraLog the public names are procedures of this file
; that call the DLL and log (the 8-bit forms take a String, and convert it themselves). Without
; KelviraLog none of it is compiled in.
;
; Window arguments: pass 0. Kelvira takes it for the window that owns the installer's taskbar
; button, on every host version, and keeps what a window without its button yet was asked to show
; until the shell has made the button (for instance while the wizard is still hidden in
; InitializeWizard), and again whenever the shell makes it anew.
;
; Texts: the W forms take a String as it is (UTF-16, any language); the forms without W take an
; AnsiString in the system's code page, and are kept for older scripts. A script with texts
; outside ASCII in it must be saved as UTF-8 with a byte order mark: the compilers up to 6.2 read
; one without it in the system's code page.
;
; Teardown: this file's DeinitializeSetup handler runs before the script's own. Kelvira calls
; made there still reach the shell, but Kelvira no longer follows the taskbar button then.
;
; The uninstaller: #define KelviraUninstall before the #include. Inno Setup's uninstaller imports a
; DLL only from an installed file, so Kelvira.dll is then installed to {app} as well, and every
; export is declared a second time for the uninstaller, named with the prefix Uninstall
; (UninstallSetTaskBarProgressValue, UninstallTaskBarDestroy, ...) and callable there only, from
; the uninstall event functions. Window 0 there is the window that owns the uninstaller's taskbar
; button. The uninstaller deletes the installed files right after CurUninstallStepChanged with
; usUninstall, with the DLL loaded, and never tries again a file it could not delete; it leaves
; Kelvira.dll alone, and this file's DeinitializeUninstall handler, which runs before the script's
; own, calls UninstallTaskBarDestroy, unloads the DLL and, once the uninstallation has gone
; through, deletes it, and {app} when that leaves it empty. The Uninstall exports must not be
; called after it. The uninstaller of Inno Setup 6.0.2 runs no event handler of an included file:
; there the script's own DeinitializeUninstall must call KelviraDeinitializeUninstall, and its own
; CurUninstallStepChanged KelviraCurUninstallStepChanged(CurUninstallStep), first thing, under
; #if Ver < EncodeVer(6, 0, 5) only: on later hosts the handler has run already, and a second
; call of KelviraDeinitializeUninstall fails ("Could not call proc").
;
; Every export does nothing on Windows before 7 (the preview modes: before Vista) and when the
; shell's taskbar object could not be made; none reports anything to the script. A taskbar object
; made but refusing to start (its HrInit fails) shows "Runtime error 229" as Setup starts, and the
; host cannot import the DLL: Setup ends with exit code 1. A call that the shell refuses for a
; window that has its button ends Setup with "Runtime error 229" and exit code 229.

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
; the script up to this #include, with what it included before. ----

#if Find(0, "[Setup]", FIND_MATCH | FIND_TRIM) < 0
  #pragma error \
    "Kelvira: #include Kelvira.iss after the [Setup] section, whose SetupArchitecture it reads"
#endif

; The line of the first [Code] header, less than 0 without one.
#define KelviraCode Find(0, "[Code]", FIND_MATCH | FIND_TRIM)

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
  "TaskBarButtonIcon TaskBarV10 TaskBarV11 TaskBarV12 TaskBarDestroy"
#define KelviraNames KelviraExports + \
  " KelviraVersion TBPF_NOPROGRESS TBPF_INDETERMINATE TBPF_NORMAL TBPF_ERROR TBPF_PAUSED" + \
  " TKelviraMargins KelviraLoadOverlayIcon KelviraLoadButtonIcon" + \
  " KelviraFreeIcons KelviraFreeIcon" + \
  (Defined(KelviraUninstall) ? " " + KelviraPrefixed("Uninstall", KelviraExports) : "")

; The first export of List that a line of code imports from Kelvira.dll, or "".
#define KelviraImportedIn(str List) \
  List == "" ? "" : \
  Find(KelviraCode, "'" + KelviraFirst(List) + "@", FIND_CONTAINS, "Kelvira.dll", \
    FIND_CONTAINS) >= 0 ? \
  KelviraFirst(List) : KelviraImportedIn(KelviraRest(List))

; Whether a line of code declares Name: a procedure or function of that name, or a constant,
; variable or type first on its line. Find trims the lines for every string if the first string's
; flags say so.
#define KelviraDeclares(str Name) \
  Find(KelviraCode, "procedure " + Name + "(", FIND_CONTAINS | FIND_TRIM, \
    "procedure " + Name + ";", FIND_CONTAINS | FIND_OR, \
    "function " + Name + "(", FIND_CONTAINS | FIND_OR) >= 0 || \
  Find(KelviraCode, "function " + Name + ":", FIND_CONTAINS | FIND_TRIM, \
    Name + " ", FIND_BEGINS | FIND_OR, Name + "=", FIND_BEGINS | FIND_OR) >= 0 || \
  Find(KelviraCode, Name + ":", FIND_BEGINS | FIND_TRIM, Name + ",", FIND_BEGINS | FIND_OR) >= 0

; The first name of List that a line of code declares, or "".
#define KelviraDeclaredIn(str List) \
  List == "" ? "" : KelviraDeclares(KelviraFirst(List)) ? KelviraFirst(List) : \
  KelviraDeclaredIn(KelviraRest(List))

; The first line from Line on that begins a declaration or a block, less than 0 without one.
#define KelviraCodeLine(int Line) \
  Local[0] = Find(Line, "procedure ", FIND_BEGINS | FIND_TRIM, "function ", FIND_BEGINS | FIND_OR, \
    "begin", FIND_BEGINS | FIND_OR), \
  Local[1] = Find(Line, "var", FIND_BEGINS | FIND_TRIM, "const", FIND_BEGINS | FIND_OR, \
    "type", FIND_BEGINS | FIND_OR), \
  Local[0] < 0 || Local[1] >= 0 && Local[1] < Local[0] ? Local[1] : Local[0]

; Whether the [Code] section whose header is on line Header, or a later one, has code.
#define KelviraHasCode(int Header) \
  Header < 0 ? 0 : ( \
    Local[0] = Find(Header + 1, "[", FIND_BEGINS | FIND_TRIM, "]", FIND_ENDS), \
    Local[1] = KelviraCodeLine(Header + 1), \
    Local[1] >= 0 && (Local[0] < 0 || Local[1] < Local[0]) ? 1 : \
    Local[0] < 0 ? 0 : KelviraHasCode(Find(Local[0], "[Code]", FIND_MATCH | FIND_TRIM)))

; The line of the last section header from the one on line Line on.
#define KelviraLastSection(int Line) \
  (Local[0] = Find(Line + 1, "[", FIND_BEGINS | FIND_TRIM, "]", FIND_ENDS)) < 0 ? \
  Line : KelviraLastSection(Local[0])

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
  #if KelviraHasCode(KelviraCode)
    #pragma error "Kelvira: #include Kelvira.iss before the script's code: a [Code] " + \
      "section with code in it comes before the #include, and its code cannot call what " + \
      "Kelvira.iss declares"
  #endif
  #define KelviraOpen KelviraLastSection(KelviraCode)
  #if Find(KelviraOpen, "[Code]", FIND_MATCH | FIND_TRIM) == KelviraOpen
    #pragma error "Kelvira: #include Kelvira.iss outside [Code]: its first lines are not Pascal"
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

[Files]
Source: "{#KelviraDll}"; Flags: dontcopy
#ifdef KelviraUninstall
; Installed for the uninstaller, which loads it from there; deleted by KelviraDeinitializeUninstall
; once unloaded.
Source: "{#KelviraDll}"; DestDir: "{app}"; Flags: uninsneveruninstall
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

{ The exports of one form: Setup's, or with the prefix Uninstall the uninstaller's, whose DLL is
  another. KelviraForm is the prefix, KelviraFrom where the form's exports come from. }
#sub KelviraImports
{ ---- Progress, tooltip and overlay of the taskbar button ---- }

{ Shows Value out of 100 (not clamped). While the state is TBPF_NOPROGRESS or
  TBPF_INDETERMINATE the value is only kept, and shown when a state with a bar follows. }
procedure {#KelviraImport}{#KelviraForm}SetTaskBarProgressValue(Wnd: HWND; Value: Integer);
  external 'SetTaskBarProgressValue@{#KelviraFrom}';
{ One of the TBPF_ states; a state with a bar shows the latest value first. }
procedure {#KelviraImport}{#KelviraForm}SetTaskBarProgressState(Wnd: HWND; State: Integer);
  external 'SetTaskBarProgressState@{#KelviraFrom}';
{ The tooltip of the button's thumbnail; '' is none. }
procedure {#KelviraImport}{#KelviraForm}SetTaskBarToolTipW(Wnd: HWND; Text: String);
  external 'SetTaskBarToolTipW@{#KelviraFrom}';
{ A small icon over the button (0 takes it away), with a description that screen readers speak. }
procedure {#KelviraImport}{#KelviraForm}SetTaskBarOverlayIconW(Wnd: HWND; Icon: THandle;
  Description: String);
  external 'SetTaskBarOverlayIconW@{#KelviraFrom}';

{ ---- The thumbnail toolbar: up to seven buttons under the thumbnail ---- }

{ Adds a button and returns its index, 1 to 7 (0: not added, as when seven are there). The
  click procedure comes from CreateCallback and is called with the index. Tips are cut after 259
  characters. Add every button first, then install them with TaskBarUpdateButtons. }
function {#KelviraImport}{#KelviraForm}TaskBarAddButtonW(Icon: THandle; Tip: String;
  ClickProc: {#KelviraCallback}; Background: Boolean): Integer;
  external 'TaskBarAddButtonW@{#KelviraFrom}';
{ Installs the buttons on the window's taskbar button and routes their clicks. }
procedure {#KelviraImport}{#KelviraForm}TaskBarUpdateButtons(Wnd: HWND);
  external 'TaskBarUpdateButtons@{#KelviraFrom}';
{ Change one button; an index outside 1 to 7 is ignored. }
procedure {#KelviraImport}{#KelviraForm}TaskBarButtonEnabled(Index: Integer; Enabled: Boolean);
  external 'TaskBarButtonEnabled@{#KelviraFrom}';
procedure {#KelviraImport}{#KelviraForm}TaskBarButtonToolTipW(Index: Integer; Tip: String);
  external 'TaskBarButtonToolTipW@{#KelviraFrom}';
procedure {#KelviraImport}{#KelviraForm}TaskBarButtonIcon(Index: Integer; Icon: THandle);
  external 'TaskBarButtonIcon@{#KelviraFrom}';

{ ---- The thumbnail shows the wizard (Windows Vista on). From Inno Setup 6.4 the wizard owns
  the button and its thumbnail shows the wizard already; these are for older hosts. ---- }

{ Copies the wizard's client area into a preview window of yours, moved off the screen. }
procedure {#KelviraImport}{#KelviraForm}TaskBarV10(PreviewWnd, SourceWnd: HWND;
  UseWindowDC, Glass: Boolean; HeightReduction, WidthReduction: Integer;
  var Margins: TKelviraMargins);
  external 'TaskBarV10@{#KelviraFrom}';
{ Gives the window (the wizard) a taskbar button of its own and keeps the application window
  hidden. }
procedure {#KelviraImport}{#KelviraForm}TaskBarV11(OwnButtonWnd: HWND);
  external 'TaskBarV11@{#KelviraFrom}';
{ Has the desktop composition draw a live thumbnail of the wizard into a preview window. }
procedure {#KelviraImport}{#KelviraForm}TaskBarV12(PreviewWnd, SourceWnd: HWND; Glass: Boolean);
  external 'TaskBarV12@{#KelviraFrom}';

{ Takes everything of Kelvira out of the host's windows and timers. Called for you when Setup
  ends; calling it again is harmless. }
procedure {#KelviraImport}{#KelviraForm}TaskBarDestroy;
  external 'TaskBarDestroy@{#KelviraFrom}';

{ ---- The 8-bit forms, texts in the system's code page, for older scripts ---- }

procedure {#KelviraImport}{#KelviraForm}SetTaskBarToolTip(Wnd: HWND; Text: AnsiString);
  external 'SetTaskBarToolTip@{#KelviraFrom}';
{ Without a description. }
procedure {#KelviraImport}{#KelviraForm}SetTaskBarOverlayIcon(Wnd: HWND; Icon: THandle);
  external 'SetTaskBarOverlayIcon@{#KelviraFrom}';
function {#KelviraImport}{#KelviraForm}TaskBarAddButton(Icon: THandle; Tip: AnsiString;
  ClickProc: {#KelviraCallback}; Background: Boolean): Integer;
  external 'TaskBarAddButton@{#KelviraFrom}';
procedure {#KelviraImport}{#KelviraForm}TaskBarButtonToolTip(Index: Integer; Tip: AnsiString);
  external 'TaskBarButtonToolTip@{#KelviraFrom}';
#endsub

#define public KelviraForm ""
#define public KelviraFrom "files:Kelvira.dll stdcall"
#expr KelviraImports

#ifdef KelviraLog
{ ---- KelviraLog: the procedures of the public names call the exports imported above and write
  one line to the setup log for each call. The library tells a procedure of this file what came
  of a call (TaskBarSetLog, registered before the first); what it tells outside the calls gets a
  line of its own. ---- }

function KelviraGetClassName(Wnd: HWND; ClassName: String; MaxCount: Integer): Integer;
  external 'GetClassNameW@user32.dll stdcall';

var
  { What the library told of the call being made: one of the numbers of KelviraOutcomeText, -1
    for nothing. }
  KelviraOutcome, KelviraOutcomeValue: Integer;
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

{ What the library's outcome numbers mean. }
function KelviraOutcomeText(Preview: Boolean): String;
begin
  case KelviraOutcome of
    0: Result := 'sent';
    1: Result := 'kept until the window has its button';
    2: Result := 'lost: the window has no taskbar button, and Kelvira cannot follow it';
    3: Result := 'held while the state shows no bar';
    4: Result := KelviraGateText(Preview);
    5: Result := Format('nothing, %d is not a progress state (TBPF_...)', [KelviraOutcomeValue]);
    6: Result := Format('nothing, %d is not a button (1 to 7)', [KelviraOutcomeValue]);
    7: Result := 'nothing, seven buttons are there already';
    8: Result := Format('kept for button %d, not added yet', [KelviraOutcomeValue]);
    9: Result := 'kept until ' + KelviraLoggedForm + 'TaskBarUpdateButtons installs the toolbar';
    10: Result := Format('added as button %d', [KelviraOutcomeValue]);
  else
    Result := 'done';
  end;
end;

{ The library's procedure: what came of the call being made, kept for its line (the last one
  counts); what came outside the calls, a line of its own. }
procedure KelviraHear(Outcome: Integer; Wnd: HWND; Value, Extra: Integer);
begin
  case Outcome of
    20: KelviraLogLine(KelviraWndText(Wnd) + ' has its taskbar button now, with what was kept ' +
      'for it');
    21: KelviraLogLine(KelviraWndText(Wnd) + ' never had a taskbar button: what was asked of it ' +
      'never showed (a window has one only while shown, and not as a tool window or an owned ' +
      'one without WS_EX_APPWINDOW)');
    22: KelviraLogLine('the click procedure of button ' + IntToStr(Value) + ' took ' +
      IntToStr(Extra) + ' bytes of arguments where one Integer takes 4: declare it as a ' +
      'procedure of one Integer, the button''s index');
  else
    begin
      KelviraOutcome := Outcome;
      KelviraOutcomeValue := Value;
    end;
  end;
end;

procedure KelviraLogged(const Call, Note: String);
begin
  KelviraLogLine(Call + ': ' + KelviraOutcomeText(False) + Note);
end;

procedure KelviraLoggedPreview(const Call: String);
begin
  KelviraLogLine(Call + ': ' + KelviraOutcomeText(True));
end;

{ Counts a button added; one added after the toolbar was installed never shows on that
  toolbar's button, which keeps the buttons it took. }
function KelviraCounted(Index: Integer): String;
begin
  Result := '';
  if Index > 0 then begin
    KelviraButtonsAdded := KelviraButtonsAdded + 1;
    if KelviraToolbarInstalled then
      Result := '; the toolbar installed already keeps the buttons it had: add every button ' +
        'before ' + KelviraLoggedForm + 'TaskBarUpdateButtons';
  end;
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

{ Before each call: the library hears of this file's procedure once, before the first. }
procedure Kelvira{#KelviraForm}Call;
begin
  if not Kelvira{#KelviraForm}Listening then begin
    KelviraDll{#KelviraForm}TaskBarSetLog(CreateCallback(@KelviraHear));
    Kelvira{#KelviraForm}Listening := True;
  end;
  KelviraOutcome := -1;
  KelviraLoggedForm := '{#KelviraForm}';
end;

procedure {#KelviraForm}SetTaskBarProgressValue(Wnd: HWND; Value: Integer);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}SetTaskBarProgressValue(Wnd, Value);
  KelviraLogged(Format('{#KelviraForm}SetTaskBarProgressValue(%s, %d)', [KelviraWndText(Wnd),
    Value]), '');
end;

procedure {#KelviraForm}SetTaskBarProgressState(Wnd: HWND; State: Integer);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}SetTaskBarProgressState(Wnd, State);
  KelviraLogged(Format('{#KelviraForm}SetTaskBarProgressState(%s, %s)', [KelviraWndText(Wnd),
    KelviraStateText(State)]), '');
end;

procedure {#KelviraForm}SetTaskBarToolTipW(Wnd: HWND; Text: String);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}SetTaskBarToolTipW(Wnd, Text);
  KelviraLogged(Format('{#KelviraForm}SetTaskBarToolTipW(%s, %s)', [KelviraWndText(Wnd),
    KelviraQuoted(Text)]), KelviraTextNote(Text));
end;

procedure {#KelviraForm}SetTaskBarToolTip(Wnd: HWND; Text: String);
var
  Ansi: AnsiString;
begin
  Ansi := Text;
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}SetTaskBarToolTip(Wnd, Ansi);
  KelviraLogged(Format('{#KelviraForm}SetTaskBarToolTip(%s, %s)', [KelviraWndText(Wnd),
    KelviraQuoted(Text)]), KelviraAnsiNote(Text, Ansi, '{#KelviraForm}SetTaskBarToolTipW'));
end;

procedure {#KelviraForm}SetTaskBarOverlayIconW(Wnd: HWND; Icon: THandle; Description: String);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}SetTaskBarOverlayIconW(Wnd, Icon, Description);
  KelviraLogged(Format('{#KelviraForm}SetTaskBarOverlayIconW(%s, %d, %s)', [KelviraWndText(Wnd),
    Icon, KelviraQuoted(Description)]), KelviraTextNote(Description));
end;

procedure {#KelviraForm}SetTaskBarOverlayIcon(Wnd: HWND; Icon: THandle);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}SetTaskBarOverlayIcon(Wnd, Icon);
  KelviraLogged(Format('{#KelviraForm}SetTaskBarOverlayIcon(%s, %d)', [KelviraWndText(Wnd), Icon]),
    '');
end;

function {#KelviraForm}TaskBarAddButtonW(Icon: THandle; Tip: String;
  ClickProc: {#KelviraCallback}; Background: Boolean): Integer;
begin
  Kelvira{#KelviraForm}Call;
  Result := KelviraDll{#KelviraForm}TaskBarAddButtonW(Icon, Tip, ClickProc, Background);
  KelviraLogged(Format('{#KelviraForm}TaskBarAddButtonW(%d, %s, %s, %s)', [Icon, KelviraQuoted(Tip),
    KelviraProcedureText(ClickProc), KelviraBooleanText(Background)]),
    KelviraCounted(Result) + KelviraTextNote(Tip));
end;

function {#KelviraForm}TaskBarAddButton(Icon: THandle; Tip: String;
  ClickProc: {#KelviraCallback}; Background: Boolean): Integer;
var
  Ansi: AnsiString;
begin
  Ansi := Tip;
  Kelvira{#KelviraForm}Call;
  Result := KelviraDll{#KelviraForm}TaskBarAddButton(Icon, Ansi, ClickProc, Background);
  KelviraLogged(Format('{#KelviraForm}TaskBarAddButton(%d, %s, %s, %s)', [Icon, KelviraQuoted(Tip),
    KelviraProcedureText(ClickProc), KelviraBooleanText(Background)]),
    KelviraCounted(Result) + KelviraAnsiNote(Tip, Ansi, '{#KelviraForm}TaskBarAddButtonW'));
end;

procedure {#KelviraForm}TaskBarUpdateButtons(Wnd: HWND);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarUpdateButtons(Wnd);
  KelviraToolbarInstalled := True;
  KelviraLogged(Format('{#KelviraForm}TaskBarUpdateButtons(%s)', [KelviraWndText(Wnd)]), '');
end;

procedure {#KelviraForm}TaskBarButtonEnabled(Index: Integer; Enabled: Boolean);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarButtonEnabled(Index, Enabled);
  KelviraLogged(Format('{#KelviraForm}TaskBarButtonEnabled(%d, %s)', [Index,
    KelviraBooleanText(Enabled)]), '');
end;

procedure {#KelviraForm}TaskBarButtonToolTipW(Index: Integer; Tip: String);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarButtonToolTipW(Index, Tip);
  KelviraLogged(Format('{#KelviraForm}TaskBarButtonToolTipW(%d, %s)', [Index, KelviraQuoted(Tip)]),
    KelviraTextNote(Tip));
end;

procedure {#KelviraForm}TaskBarButtonToolTip(Index: Integer; Tip: String);
var
  Ansi: AnsiString;
begin
  Ansi := Tip;
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarButtonToolTip(Index, Ansi);
  KelviraLogged(Format('{#KelviraForm}TaskBarButtonToolTip(%d, %s)', [Index, KelviraQuoted(Tip)]),
    KelviraAnsiNote(Tip, Ansi, '{#KelviraForm}TaskBarButtonToolTipW'));
end;

procedure {#KelviraForm}TaskBarButtonIcon(Index: Integer; Icon: THandle);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarButtonIcon(Index, Icon);
  KelviraLogged(Format('{#KelviraForm}TaskBarButtonIcon(%d, %d)', [Index, Icon]), '');
end;

procedure {#KelviraForm}TaskBarV10(PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean;
  HeightReduction, WidthReduction: Integer; var Margins: TKelviraMargins);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarV10(PreviewWnd, SourceWnd, UseWindowDC, Glass, HeightReduction,
    WidthReduction, Margins);
  KelviraLoggedPreview(Format('{#KelviraForm}TaskBarV10(%s, %s, %s, %s, %d, %d, ' +
    '(%d, %d, %d, %d))', [KelviraWndText(PreviewWnd), KelviraWndText(SourceWnd),
    KelviraBooleanText(UseWindowDC), KelviraBooleanText(Glass), HeightReduction, WidthReduction,
    Margins.Left, Margins.Right, Margins.Top, Margins.Bottom]));
end;

procedure {#KelviraForm}TaskBarV11(OwnButtonWnd: HWND);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarV11(OwnButtonWnd);
  KelviraLoggedPreview(Format('{#KelviraForm}TaskBarV11(%s)', [KelviraWndText(OwnButtonWnd)]));
end;

procedure {#KelviraForm}TaskBarV12(PreviewWnd, SourceWnd: HWND; Glass: Boolean);
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarV12(PreviewWnd, SourceWnd, Glass);
  KelviraLoggedPreview(Format('{#KelviraForm}TaskBarV12(%s, %s, %s)', [KelviraWndText(PreviewWnd),
    KelviraWndText(SourceWnd), KelviraBooleanText(Glass)]));
end;

{ What was kept for a window that never had its button gets its line during the call. }
procedure {#KelviraForm}TaskBarDestroy;
begin
  Kelvira{#KelviraForm}Call;
  KelviraDll{#KelviraForm}TaskBarDestroy;
  KelviraLogged('{#KelviraForm}TaskBarDestroy', '');
end;
#endsub

#expr KelviraLoggingForm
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

{ Destroys an icon of the loaders before Setup ends. Kelvira must no longer show it: change the
  overlay or the button first. }
procedure KelviraFreeIcon(Icon: THandle);
var
  I: Integer;
begin
  for I := 0 to GetArrayLength(KelviraIcons) - 1 do
    if KelviraIcons[I] = Icon then begin
      KelviraDestroyIcon(Icon);
      KelviraIcons[I] := 0;
    end;
end;

procedure KelviraFreeIcons;
var
  I: Integer;
begin
  for I := 0 to GetArrayLength(KelviraIcons) - 1 do
    if KelviraIcons[I] <> 0 then
      KelviraDestroyIcon(KelviraIcons[I]);
  SetArrayLength(KelviraIcons, 0);
end;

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
{ ---- The same exports for the uninstaller, from the Kelvira.dll installed to the application's
  folder; the setup's forms above say what each does. ---- }

#define public KelviraForm "Uninstall"
#define public KelviraFrom "{app}\Kelvira.dll stdcall uninstallonly"
#expr KelviraImports

#ifdef KelviraLog
  #expr KelviraLoggingForm
#endif

#if Ver < EncodeVer(6, 0, 5)
  #pragma message "Kelvira: this compiler's uninstaller runs no event handler of Kelvira.iss: call KelviraDeinitializeUninstall from your DeinitializeUninstall and KelviraCurUninstallStepChanged from your CurUninstallStepChanged"
#endif

var
  KelviraUninstalled: Boolean;

{ usPostUninstall comes once the files have been deleted. }
<event('CurUninstallStepChanged')>
procedure KelviraCurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  if CurUninstallStep = usPostUninstall then
    KelviraUninstalled := True;
end;

{ DeinitializeUninstall runs also when the uninstall did not, as when the user declined it: the
  DLL stays then, for the next attempt. }
<event('DeinitializeUninstall')>
procedure KelviraDeinitializeUninstall;
begin
#ifdef KelviraLog
  KelviraToolbarCheck('Uninstall');
#endif
  UninstallTaskBarDestroy;
  KelviraFreeIcons;
  UnloadDLL(ExpandConstant('{app}\Kelvira.dll'));
  if KelviraUninstalled then begin
    DeleteFile(ExpandConstant('{app}\Kelvira.dll'));
    RemoveDir(ExpandConstant('{app}'));
  end;
end;
#endif
#endif
