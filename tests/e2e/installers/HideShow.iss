; The window that owns the installer's button hidden and shown again on the installing page, with
; Kelvira calls for window 0 while it is hidden: the shell takes the button away with the hide and
; makes a new, empty one after the show; what the script asked meanwhile shows on it. The owner is
; the application window up to 6.3 and the wizard from 6.4 on.

[Setup]
AppName=Kelvira Hide and Show
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraHideShow
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=HideShow
Compression=none
InternalCompressLevel=none

#define KelviraLog
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Code]
function ShowWindow(Wnd: HWND; Command: Integer): BOOL;
  external 'ShowWindow@user32.dll stdcall';
function GetWindowLong(Wnd: HWND; Index: Integer): Longint;
  external 'GetWindowLongW@user32.dll stdcall';

{ The application window, unless it is a tool window (6.4 on), which never has a button. }
function ButtonOwner: HWND;
begin
  Result := FindWindowByClassName('TApplication');
  if (GetWindowLong(Result, -20) and $80) <> 0 then
    Result := WizardForm.Handle;
end;

procedure CurStepChanged(CurStep: TSetupStep);
var
  Owner: HWND;
begin
  if CurStep = ssPostInstall then begin
    Owner := ButtonOwner;
    { SW_HIDE, then SW_SHOWNA }
    ShowWindow(Owner, 0);
    SetTaskBarToolTipW(0, 'Kelvira: while hidden');
    SetTaskBarProgressState(0, TBPF_PAUSED);
    ShowWindow(Owner, 8);
    KelviraPump;
  end;
end;
