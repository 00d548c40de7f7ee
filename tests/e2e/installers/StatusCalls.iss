; Calls every status export of Kelvira.dll with fixed arguments from a real installer, so that
; what reaches the taskbar-list object can be compared line by line with
; expected/status-calls.txt. Window 0 must reach the window that owns the installer's taskbar
; button; the wizard's handle is passed to show that a given window goes through unchanged.
;
; The calls are made where both windows have their buttons on every host, as the shell makes
; them: on the installing page, once the wizard is shown and the shell's messages have come
; through the loop (KelviraPump), and not after the wizard is hidden again. The wizard gets a
; button of its own on every host (WS_EX_APPWINDOW before it is shown, as Inno Setup 6.4 gives
; it), so that the calls for it have a button to reach.

[Setup]
AppName=Kelvira Status Calls
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraStatusCalls
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=StatusCalls
Compression=none
InternalCompressLevel=none

#define KelviraLog
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "Common.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Code]
const
  GWL_EXSTYLE = -20;
  WS_EX_APPWINDOW = $40000;

function GetWindowLong(Wnd: HWND; Index: Integer): LongInt;
  external 'GetWindowLongW@user32.dll stdcall';
function SetWindowLong(Wnd: HWND; Index: Integer; NewLong: LongInt): LongInt;
  external 'SetWindowLongW@user32.dll stdcall';

procedure InitializeWizard;
var
  Wizard: HWND;
begin
  Wizard := WizardForm.Handle;
  SetWindowLong(Wizard, GWL_EXSTYLE, GetWindowLong(Wizard, GWL_EXSTYLE) or WS_EX_APPWINDOW);
end;

procedure CallEveryExport;
var
  Wizard: HWND;
begin
  Wizard := WizardForm.Handle;
  { The 8-bit form, in the system's code page (1252 under Wine): "Gruesse, 1/2 euro - fertig"
    with u-umlaut, sharp s, one-half sign, euro sign and em dash; the last two are where
    Windows-1252 parts from Latin-1. Then the empty text, and both again in the W form. }
  SetTaskBarToolTip(0, 'Gr'#$00FC#$00DF'e, '#$00BD' '#$20AC' '#$2014' fertig');
  SetTaskBarToolTip(0, '');
  SetTaskBarToolTipW(0, 'Gr'#$00FC#$00DF'e, '#$00BD' '#$20AC' '#$2014' fertig');
  SetTaskBarToolTipW(0, '');

  SetTaskBarProgressValue(0, 10);
  SetTaskBarProgressState(0, TBPF_INDETERMINATE);
  { Held back while no bar is shown; the last one goes out with the next state that shows one. }
  SetTaskBarProgressValue(0, 20);
  SetTaskBarProgressValue(0, 30);
  SetTaskBarProgressState(0, TBPF_PAUSED);

  { Passed on as they are: no clamping, and -1 widened with its sign. }
  SetTaskBarProgressValue(Wizard, 150);
  SetTaskBarProgressValue(Wizard, -1);

  SetTaskBarProgressState(Wizard, TBPF_NOPROGRESS);
  SetTaskBarProgressValue(Wizard, 40);
  { A number that names no state is passed on; it lifts the hold without sending the value. }
  SetTaskBarProgressState(Wizard, 3);
  SetTaskBarProgressValue(Wizard, 45);

  { The W form with a description, then none; the 8-bit form has no description to give. }
  SetTaskBarOverlayIconW(0, SystemIcon(IDI_INFORMATION), 'Hinweis '#$2014' fertig');
  SetTaskBarOverlayIconW(Wizard, 0, '');
  SetTaskBarOverlayIcon(0, SystemIcon(IDI_WARNING));
  SetTaskBarOverlayIcon(Wizard, 0);
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  if CurPageID = wpInstalling then begin
    KelviraPump;
    CallEveryExport;
  end;
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  case CurStep of
    ssInstall: SetTaskBarProgressState(0, TBPF_ERROR);
    ssPostInstall:
      begin
        SetTaskBarProgressState(0, TBPF_NORMAL);
        TaskBarDestroy;
        TaskBarDestroy;
        { TaskBarDestroy leaves the status exports working. }
        SetTaskBarToolTipW(0, 'after TaskBarDestroy');
      end;
  end;
end;

procedure DeinitializeSetup;
begin
  { The last call watched the window again. The include file's own handler, which runs before
    this one, takes the watcher out; this call after it is the fourth that e2e.sh counts. }
  TaskBarDestroy;
end;
