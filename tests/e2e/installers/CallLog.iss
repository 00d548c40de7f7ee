; Kelvira's own log (KelviraLog): every call of an export writes one line to the setup log with
; what came of it, and each mistake a script can make at run time leaves a line naming it. e2e.sh
; compares the lines of the installation and of its uninstallation, with the script's own lines
; ("Test: ...") among them, with expected/call-log.txt.
;
; Saved as UTF-8 without a byte order mark, on purpose: the compilers up to 6.2 read the tooltip
; "Café" below in the system's code page, and its line says so. The script's other texts are
; ASCII, or written as character codes.
;
; The calls on the installing page are made once both windows have their buttons on every host,
; as in StatusCalls.iss: the wizard gets WS_EX_APPWINDOW before it is shown, as Inno Setup 6.4
; gives it.

[Setup]
AppName=Kelvira Call Log
; One per host version: each has its own entry in the registry.
AppId=Kelvira Call Log {#Ver}
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraCallLog
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
OutputBaseFilename=CallLog
Compression=none
InternalCompressLevel=none

[Files]
Source: "..\..\..\samples\pause.ico"; Flags: dontcopy
Source: "..\..\..\samples\resume.ico"; Flags: dontcopy

#define KelviraLog
#define KelviraUninstall
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Code]
const
  GWL_EXSTYLE = -20;
  WS_EX_APPWINDOW = $40000;

function GetWindowLong(Wnd: HWND; Index: Integer): LongInt;
  external 'GetWindowLongW@user32.dll stdcall';
function SetWindowLong(Wnd: HWND; Index: Integer; NewLong: LongInt): LongInt;
  external 'SetWindowLongW@user32.dll stdcall';

var
  NeverShown: TSetupForm;

procedure Clicked(Index: Integer);
begin
end;

{ Another signature than a click procedure's: the library puts the stack back and says so. }
procedure ClickedWithoutIndex;
begin
  Log('Test: a click without the index');
end;

{ A function whose String result comes by reference: the library gives it a place of its own,
  drops it and says so. }
function ClickedAsFunction(Index: Integer): String;
begin
  Log(Format('Test: a click of a function, button %d', [Index]));
  Result := 'a result';
end;

{ Four parameters: the thunk of CreateCallback reorders the third and fourth on the stack, which
  the library lays out for it. }
procedure ClickedWithFour(A, B, C, D: Integer);
begin
  Log(Format('Test: a click of four parameters, button %d', [A]));
end;

{ An icon of the loaders' that the button shows, logged by a name of the expected lines. }
function LoadedIcon(const FileName, Name: String): THandle;
begin
  ExtractTemporaryFile(FileName);
  Result := KelviraLoadButtonIcon(ExpandConstant('{tmp}\') + FileName);
  Log(Format('Test: icon %d is %s', [Result, Name]));
end;

procedure InitializeWizard;
var
  Wizard: HWND;
begin
  Wizard := WizardForm.Handle;
  SetWindowLong(Wizard, GWL_EXSTYLE, GetWindowLong(Wizard, GWL_EXSTYLE) or WS_EX_APPWINDOW);
  { Kept for the wizard until it shows, and then on its button. }
  SetTaskBarToolTipW(Wizard, 'Kelvira: the call log');
  { Kept for a form that never shows: named at the teardown. }
  NeverShown := CreateCustomForm;
  SetTaskBarProgressValue(NeverShown.Handle, 10);
end;

procedure CallOnTheInstallingPage;
var
  { Named as Pascal Script's functions, as scripts name variables: the include file's code calls
    neither, which would keep code after it from declaring their names. }
  Pos, Length: Integer;
  Overlay, Button: THandle;
begin
  SetTaskBarProgressState(0, TBPF_NOPROGRESS);
  SetTaskBarProgressValue(0, 40);
  SetTaskBarProgressState(0, 99);
  SetTaskBarProgressState(0, TBPF_NORMAL);
  { Katakana, which Windows-1252 has not. }
  SetTaskBarToolTip(0, #$30C6#$30B9#$30C8);
  SetTaskBarToolTipW(0, 'Café');
  SetTaskBarOverlayIconW(0, 0, 'it''s done');

  TaskBarAddButtonW(0, 'no index', CreateCallback(@ClickedWithoutIndex), True);
  TaskBarAddButtonW(0, 'function', CreateCallback(@ClickedAsFunction), True);
  TaskBarAddButtonW(0, 'four', CreateCallback(@ClickedWithFour), True);
  TaskBarButtonEnabled(1, False);
  TaskBarButtonToolTipW(9, 'none');
  { The recorder clicks the first three buttons once the toolbar is there; the pump runs their
    clicks. }
  TaskBarUpdateButtons(0);
  KelviraPump;
  TaskBarButtonIcon(5, 0);
  Length := 8;
  for Pos := 4 to Length do
    TaskBarAddButton(0, 'more', CreateCallback(@Clicked), False);

  { Icons freed while the overlay and a button still show them. }
  Overlay := LoadedIcon('pause.ico', 'the overlay');
  Button := LoadedIcon('resume.ico', 'the button''s');
  SetTaskBarOverlayIconW(0, Overlay, 'paused');
  TaskBarButtonIconAndTipW(2, Button, 'Resume');
  KelviraFreeIcon(Overlay);
  KelviraFreeIcon(Button);

  { The toolbar installed again after the teardown: its clicks reach no procedure. }
  TaskBarDestroy;
  TaskBarUpdateButtons(0);
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  if CurPageID = wpInstalling then begin
    KelviraPump;
    CallOnTheInstallingPage;
  end;
end;

{ The uninstaller's forms: a button added and never installed, named at the uninstaller's
  teardown. }
procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  if CurUninstallStep = usUninstall then begin
    UninstallSetTaskBarProgressValue(0, 25);
    UninstallTaskBarAddButtonW(0, 'never installed', CreateCallback(@Clicked), True);
  end;
end;

#if Ver < EncodeVer(6, 0, 5)
{ This host's uninstaller runs no event handler of an included file: the teardown's lines come from
  the include file's handler called here. }
procedure DeinitializeUninstall;
begin
  KelviraDeinitializeUninstall;
end;
#endif
