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

#include AddBackslash(SourcePath) + "..\..\..\demo\Kelvira.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Setup]
AppName=Kelvira Status Calls
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraStatusCalls
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=StatusCalls
Compression=none

[Code]
const
  WS_EX_APPWINDOW = $40000;

function SetWindowLong(Wnd: HWND; Index: Integer; NewLong: LongInt): LongInt;
  external 'SetWindowLongW@user32.dll stdcall';

function InitializeSetup: Boolean;
begin
  KelviraLogLoaded;
  Result := True;
end;

procedure InitializeWizard;
var
  Wizard: HWND;
begin
  Wizard := WizardForm.Handle;
  SetWindowLong(Wizard, GWL_EXSTYLE, KelviraGetWindowLong(Wizard, GWL_EXSTYLE) or WS_EX_APPWINDOW);
end;

procedure CallEveryExport;
var
  Wizard: HWND;
begin
  Wizard := WizardForm.Handle;
  { "Gruesse, 1/2 euro - fertig" with u-umlaut, sharp s, one-half sign, euro sign and em dash;
    the last two are where Windows-1252 parts from Latin-1. Then the empty text. }
  KelviraSetToolTip(0, 'Gr'#$00FC#$00DF'e, '#$00BD' '#$20AC' '#$2014' fertig');
  KelviraSetToolTip(0, '');

  KelviraSetProgressValue(0, 10);
  KelviraSetProgressState(0, TBPF_INDETERMINATE);
  { Held back while no bar is shown; the last one goes out with the next state that shows one. }
  KelviraSetProgressValue(0, 20);
  KelviraSetProgressValue(0, 30);
  KelviraSetProgressState(0, TBPF_PAUSED);

  { Passed on as they are: no clamping, and -1 widened with its sign. }
  KelviraSetProgressValue(Wizard, 150);
  KelviraSetProgressValue(Wizard, -1);

  KelviraSetProgressState(Wizard, TBPF_NOPROGRESS);
  KelviraSetProgressValue(Wizard, 40);
  { A number that names no state is passed on; it lifts the hold without sending the value. }
  KelviraSetProgressState(Wizard, 3);
  KelviraSetProgressValue(Wizard, 45);

  KelviraSetOverlayIcon(0, KelviraLoadIcon(0, IDI_INFORMATION));
  KelviraSetOverlayIcon(Wizard, 0);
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
    ssInstall: KelviraSetProgressState(0, TBPF_ERROR);
    ssPostInstall:
      begin
        KelviraSetProgressState(0, TBPF_NORMAL);
        KelviraDestroy;
        KelviraDestroy;
        { TaskBarDestroy leaves the status exports working. }
        KelviraSetToolTip(0, 'after TaskBarDestroy');
      end;
  end;
end;

procedure DeinitializeSetup;
begin
  { The last call watched the window again. }
  KelviraDestroy;
end;
