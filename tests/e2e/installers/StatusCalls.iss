; Calls every status export of Kelvira.dll with fixed arguments from a real installer, so that
; what reaches the taskbar-list object can be compared line by line with
; expected/status-calls.txt. Window 0 must reach the host's application window; the wizard's
; handle is passed to show that a given window goes through unchanged.

#include AddBackslash(SourcePath) + "..\..\..\demo\Kelvira.iss"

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

procedure CurStepChanged(CurStep: TSetupStep);
begin
  case CurStep of
    ssInstall: KelviraSetProgressState(0, TBPF_ERROR);
    ssDone: KelviraSetProgressState(0, TBPF_NORMAL);
  end;
end;

procedure DeinitializeSetup;
begin
  KelviraDestroy;
  KelviraDestroy;
  { TaskBarDestroy leaves the status exports working. }
  KelviraSetToolTip(0, 'after TaskBarDestroy');
end;
