; One preview mode of Kelvira.dll in a real installer, chosen with /DMode=CopyPreview, OwnButton
; or ThumbPreview. Beside the include file's lines of the calls (KelviraLog), the script logs what
; the windows look like after each call, as facts that e2e.sh checks against the host's own window
; sizes:
;
;   Test: wizard <W> x <H>, screen height <S>
;   Test: rect <class> <left> <top> <width> <height>  a window's outer rectangle
;   Test: exstyle <class> $<style>                     a window's extended style
;   Test: visible <class> True|False
;
; The library's timers tick through the message loop of the host's thread. The script runs that
; loop itself (KelviraPump, Pump.iss) until a thread timer of its own, started after the library's
; and with the same 10 ms period, has ticked a few times: by then every timer of the library has
; been due more than once, without the script counting on how long that takes.

#ifndef Mode
  #define Mode "CopyPreview"
#endif

[Setup]
AppName=Kelvira Preview Modes
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraPreviewModes
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=PreviewModes
Compression=none
InternalCompressLevel=none

#define KelviraLog
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "Common.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Code]
const
  SM_CYSCREEN = 1;
  SW_SHOWNA = 8;
  GWL_EXSTYLE = -20;

function GetWindowLong(Wnd: HWND; Index: Integer): LongInt;
  external 'GetWindowLongW@user32.dll stdcall';

function GetWindowRect(Wnd: HWND; var Rect: TRect): BOOL;
  external 'GetWindowRect@user32.dll stdcall';
function IsWindowVisible(Wnd: HWND): Boolean;
  external 'IsWindowVisible@user32.dll stdcall';
function ShowWindow(Wnd: HWND; Command: Integer): BOOL;
  external 'ShowWindow@user32.dll stdcall';
function GetSystemMetrics(Index: Integer): Integer;
  external 'GetSystemMetrics@user32.dll stdcall';
function GetClassName(Wnd: HWND; ClassName: String; MaxCount: Integer): Integer;
  external 'GetClassNameW@user32.dll stdcall';

var
  Preview: TSetupForm;

{ The window's class, which reads the same in every run. }
function ClassText(Wnd: HWND): String;
begin
  Result := StringOfChar(' ', 256);
  SetLength(Result, GetClassName(Wnd, Result, 256));
end;

procedure LogRect(Wnd: HWND);
var
  Rect: TRect;
begin
  GetWindowRect(Wnd, Rect);
  Log(Format('Test: rect %s %d %d %d %d', [ClassText(Wnd), Rect.Left, Rect.Top,
    Rect.Right - Rect.Left, Rect.Bottom - Rect.Top]));
end;

procedure LogExStyle(Wnd: HWND);
begin
  Log(Format('Test: exstyle %s $%x', [ClassText(Wnd), GetWindowLong(Wnd, GWL_EXSTYLE)]));
end;

procedure LogVisible(Wnd: HWND);
begin
  Log(Format('Test: visible %s %s', [ClassText(Wnd), BooleanText(IsWindowVisible(Wnd))]));
end;

procedure InitializeWizard;
var
  Rect: TRect;
  Margins: TKelviraMargins;
  Wizard, App: HWND;
begin
  Wizard := WizardForm.Handle;
  GetWindowRect(Wizard, Rect);
  Log(Format('Test: wizard %d x %d, screen height %d', [Rect.Right - Rect.Left,
    Rect.Bottom - Rect.Top, GetSystemMetrics(SM_CYSCREEN)]));
#if Mode == "CopyPreview"
  Preview := CreateCustomForm;
  Margins.Left := 1;
  Margins.Right := 2;
  Margins.Top := 3;
  Margins.Bottom := 4;
  { The reductions apply only to the exact sizing, height first. }
  TaskBarV10(Preview.Handle, Wizard, False, False, 7, 9, Margins);
  LogRect(Preview.Handle);
  LogVisible(Preview.Handle);
  TaskBarV10(Preview.Handle, Wizard, True, True, 7, 9, Margins);
  LogRect(Preview.Handle);
  KelviraPump;
  LogRect(Preview.Handle);
#elif Mode == "ThumbPreview"
  Preview := CreateCustomForm;
  TaskBarV12(Preview.Handle, Wizard, False);
  LogRect(Preview.Handle);
  LogVisible(Preview.Handle);
  { With glass, a tick paints the preview once. }
  TaskBarV12(Preview.Handle, Wizard, True);
  LogRect(Preview.Handle);
  KelviraPump;
  LogRect(Preview.Handle);
#elif Mode == "OwnButton"
  App := FindWindowByClassName('TApplication');
  LogExStyle(Wizard);
  LogVisible(App);
  TaskBarV11(Wizard);
  LogExStyle(Wizard);
#else
  #error Unknown Mode
#endif
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
#if Mode == "OwnButton"
  if CurStep = ssPostInstall then begin
    KelviraPump;
    LogVisible(FindWindowByClassName('TApplication'));
  end;
#endif
end;

#if Mode == "OwnButton"
{ After the include file's teardown, made by its own handler before this one, nothing hides the
  application window again. }
procedure DeinitializeSetup;
var
  App: HWND;
begin
  App := FindWindowByClassName('TApplication');
  ShowWindow(App, SW_SHOWNA);
  KelviraPump;
  LogVisible(App);
end;
#endif
