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
; Put it after [Setup], whose SetupArchitecture it reads.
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
; CurUninstallStepChanged KelviraCurUninstallStepChanged(CurUninstallStep), first thing (a
; second call does no harm on later hosts).
;
; Every export does nothing on Windows before 7 (the preview modes: before Vista) and when the
; shell's taskbar object could not be made; none reports anything to the script. A call that the
; shell refuses for a window that has its button ends Setup with "Runtime error 229".

#ifndef KelviraIncluded
#define KelviraIncluded

; The one place of Kelvira's version: the DLL's version resource and the release archive's name
; are made from these.
#define KelviraVersionMajor 1
#define KelviraVersionMinor 1
#define KelviraVersionPatch 0
#define KelviraVersion Str(KelviraVersionMajor) + "." + Str(KelviraVersionMinor) + "." + Str(KelviraVersionPatch)

#ifndef KelviraDll
  #if SetupSetting("SetupArchitecture") == "x64"
    #define KelviraDll AddBackslash(ExtractFilePath(__PATHFILENAME__)) + "x64\Kelvira.dll"
  #else
    #define KelviraDll AddBackslash(ExtractFilePath(__PATHFILENAME__)) + "x86\Kelvira.dll"
  #endif
#endif

; Inno Setup 7's CreateCallback gives a NativeInt, the width of an address in either Setup.
#if Ver >= EncodeVer(7, 0, 0)
  #define KelviraCallback "NativeInt"
#else
  #define KelviraCallback "Longword"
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

{ ---- Progress, tooltip and overlay of the taskbar button ---- }

{ Shows Value out of 100 (not clamped). While the state is TBPF_NOPROGRESS or
  TBPF_INDETERMINATE the value is only kept, and shown when a state with a bar follows. }
procedure SetTaskBarProgressValue(Wnd: HWND; Value: Integer);
  external 'SetTaskBarProgressValue@files:Kelvira.dll stdcall';
{ One of the TBPF_ states; a state with a bar shows the latest value first. }
procedure SetTaskBarProgressState(Wnd: HWND; State: Integer);
  external 'SetTaskBarProgressState@files:Kelvira.dll stdcall';
{ The tooltip of the button's thumbnail; '' is none. }
procedure SetTaskBarToolTipW(Wnd: HWND; Text: String);
  external 'SetTaskBarToolTipW@files:Kelvira.dll stdcall';
{ A small icon over the button (0 takes it away), with a description that screen readers speak. }
procedure SetTaskBarOverlayIconW(Wnd: HWND; Icon: THandle; Description: String);
  external 'SetTaskBarOverlayIconW@files:Kelvira.dll stdcall';

{ ---- The thumbnail toolbar: up to seven buttons under the thumbnail ---- }

{ Adds a button and returns its index, 1 to 7 (0: not added, as when seven are there). The
  click procedure comes from CreateCallback and is called with the index. Tips are cut after 259
  characters. Add every button first, then install them with TaskBarUpdateButtons. }
function TaskBarAddButtonW(Icon: THandle; Tip: String; ClickProc: {#KelviraCallback};
  Background: Boolean): Integer;
  external 'TaskBarAddButtonW@files:Kelvira.dll stdcall';
{ Installs the buttons on the window's taskbar button and routes their clicks. }
procedure TaskBarUpdateButtons(Wnd: HWND);
  external 'TaskBarUpdateButtons@files:Kelvira.dll stdcall';
{ Change one button; an index outside 1 to 7 is ignored. }
procedure TaskBarButtonEnabled(Index: Integer; Enabled: Boolean);
  external 'TaskBarButtonEnabled@files:Kelvira.dll stdcall';
procedure TaskBarButtonToolTipW(Index: Integer; Tip: String);
  external 'TaskBarButtonToolTipW@files:Kelvira.dll stdcall';
procedure TaskBarButtonIcon(Index: Integer; Icon: THandle);
  external 'TaskBarButtonIcon@files:Kelvira.dll stdcall';

{ ---- The thumbnail shows the wizard (Windows Vista on). From Inno Setup 6.4 the wizard owns
  the button and its thumbnail shows the wizard already; these are for older hosts. ---- }

{ Copies the wizard's client area into a preview window of yours, moved off the screen. }
procedure TaskBarV10(PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean;
  HeightReduction, WidthReduction: Integer; var Margins: TKelviraMargins);
  external 'TaskBarV10@files:Kelvira.dll stdcall';
{ Gives the window (the wizard) a taskbar button of its own and keeps the application window
  hidden. }
procedure TaskBarV11(OwnButtonWnd: HWND);
  external 'TaskBarV11@files:Kelvira.dll stdcall';
{ Has the desktop composition draw a live thumbnail of the wizard into a preview window. }
procedure TaskBarV12(PreviewWnd, SourceWnd: HWND; Glass: Boolean);
  external 'TaskBarV12@files:Kelvira.dll stdcall';

{ Takes everything of Kelvira out of the host's windows and timers. Called for you when Setup
  ends; calling it again is harmless. }
procedure TaskBarDestroy;
  external 'TaskBarDestroy@files:Kelvira.dll stdcall';

{ ---- The 8-bit forms, texts in the system's code page, for older scripts ---- }

procedure SetTaskBarToolTip(Wnd: HWND; Text: AnsiString);
  external 'SetTaskBarToolTip@files:Kelvira.dll stdcall';
{ Without a description. }
procedure SetTaskBarOverlayIcon(Wnd: HWND; Icon: THandle);
  external 'SetTaskBarOverlayIcon@files:Kelvira.dll stdcall';
function TaskBarAddButton(Icon: THandle; Tip: AnsiString; ClickProc: {#KelviraCallback};
  Background: Boolean): Integer;
  external 'TaskBarAddButton@files:Kelvira.dll stdcall';
procedure TaskBarButtonToolTip(Index: Integer; Tip: AnsiString);
  external 'TaskBarButtonToolTip@files:Kelvira.dll stdcall';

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
  TaskBarDestroy;
  KelviraFreeIcons;
end;

#ifdef KelviraUninstall
{ ---- The same exports for the uninstaller, from the Kelvira.dll installed to the application's
  folder; the setup's forms above say what each does. ---- }

procedure UninstallSetTaskBarProgressValue(Wnd: HWND; Value: Integer);
  external 'SetTaskBarProgressValue@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallSetTaskBarProgressState(Wnd: HWND; State: Integer);
  external 'SetTaskBarProgressState@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallSetTaskBarToolTipW(Wnd: HWND; Text: String);
  external 'SetTaskBarToolTipW@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallSetTaskBarOverlayIconW(Wnd: HWND; Icon: THandle; Description: String);
  external 'SetTaskBarOverlayIconW@{app}\Kelvira.dll stdcall uninstallonly';
function UninstallTaskBarAddButtonW(Icon: THandle; Tip: String; ClickProc: {#KelviraCallback};
  Background: Boolean): Integer;
  external 'TaskBarAddButtonW@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarUpdateButtons(Wnd: HWND);
  external 'TaskBarUpdateButtons@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarButtonEnabled(Index: Integer; Enabled: Boolean);
  external 'TaskBarButtonEnabled@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarButtonToolTipW(Index: Integer; Tip: String);
  external 'TaskBarButtonToolTipW@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarButtonIcon(Index: Integer; Icon: THandle);
  external 'TaskBarButtonIcon@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarV10(PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean;
  HeightReduction, WidthReduction: Integer; var Margins: TKelviraMargins);
  external 'TaskBarV10@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarV11(OwnButtonWnd: HWND);
  external 'TaskBarV11@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarV12(PreviewWnd, SourceWnd: HWND; Glass: Boolean);
  external 'TaskBarV12@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarDestroy;
  external 'TaskBarDestroy@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallSetTaskBarToolTip(Wnd: HWND; Text: AnsiString);
  external 'SetTaskBarToolTip@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallSetTaskBarOverlayIcon(Wnd: HWND; Icon: THandle);
  external 'SetTaskBarOverlayIcon@{app}\Kelvira.dll stdcall uninstallonly';
function UninstallTaskBarAddButton(Icon: THandle; Tip: AnsiString; ClickProc: {#KelviraCallback};
  Background: Boolean): Integer;
  external 'TaskBarAddButton@{app}\Kelvira.dll stdcall uninstallonly';
procedure UninstallTaskBarButtonToolTip(Index: Integer; Tip: AnsiString);
  external 'TaskBarButtonToolTip@{app}\Kelvira.dll stdcall uninstallonly';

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
