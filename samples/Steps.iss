; Kelvira sample: the taskbar button through steps of the script's own, which Setup does not drive.
;
; What the taskbar button shows: while Setup copies its files, the bar that Inno Setup itself
; drives. Then, still on the installing page, the script works through four steps of its own: the
; bar starts again from 0 and grows, green, by a quarter with each step done, and the thumbnail's
; tooltip names the step at work. While the second step waits for the service to start, the bar is
; yellow (paused). The third step fails: from then on the bar is red (error), and stays red when
; the steps are done, with a tooltip that says what went wrong. Without a failure the bar goes away
; at the end.
;
; The failing step, "Importing the settings of an earlier version", looks for a file that only an
; earlier installation leaves, so on a fresh installation it always fails. It stands for any step
; that may fail without spoiling the installation: Setup writes the failure to its log, goes on
; with the next step and ends as usual (exit code 0).
;
; Compile it where it lies in the release archive: it includes ..\Kelvira.iss, which finds the DLL
; in ..\x86.

[Setup]
AppName=Kelvira Steps Sample
AppVersion=1.0
DefaultDirName={autopf}\Kelvira Steps Sample
DisableProgramGroupPage=yes
Uninstallable=no

#include "..\Kelvira.iss"

[Code]
const
  StepCount = 4;

var
  { TBPF_NORMAL, or TBPF_ERROR once a step has failed. }
  BarState: Integer;

function StepName(Step: Integer): String;
begin
  case Step of
    0: Result := 'Writing the configuration';
    1: Result := 'Waiting for the service to start';
    2: Result := 'Importing the settings of an earlier version';
    3: Result := 'Cleaning up';
  end;
end;

{ The work is only simulated: a real step would write files, start a service or run a tool. }
function RunStep(Step: Integer): Boolean;
begin
  Result := True;
  case Step of
    1: begin
         { Nothing is wrong, but nothing moves either: yellow. }
         SetTaskBarProgressState(0, TBPF_PAUSED);
         Sleep(300);
         SetTaskBarProgressState(0, BarState);
       end;
    2: Result := FileExists(ExpandConstant('{app}\settings-of-version-0.9.ini'));
  else
    Sleep(150);
  end;
end;

procedure RunSteps;
var
  Step: Integer;
  Failed: String;
begin
  { The host's own bar ended with its file copy; this one starts from 0. }
  BarState := TBPF_NORMAL;
  SetTaskBarProgressValue(0, 0);
  SetTaskBarProgressState(0, BarState);
  for Step := 0 to StepCount - 1 do begin
    WizardForm.StatusLabel.Caption := StepName(Step) + '...';
    WizardForm.Refresh;
    SetTaskBarToolTipW(0, StepName(Step));
    if not RunStep(Step) then begin
      Log('Step failed: ' + StepName(Step));
      if Failed = '' then
        Failed := StepName(Step);
      BarState := TBPF_ERROR;
      SetTaskBarProgressState(0, BarState);
    end;
    SetTaskBarProgressValue(0, (Step + 1) * 100 div StepCount);
  end;
  if Failed <> '' then
    SetTaskBarToolTipW(0, 'Installed, but this step failed: ' + Failed)
  else begin
    SetTaskBarProgressState(0, TBPF_NOPROGRESS);
    SetTaskBarToolTipW(0, '');
  end;
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  if CurStep = ssPostInstall then
    RunSteps;
end;
