; The owner's button while Explorer does not answer, on the installing page's last step, after
; the host's own progress calls. e2e.sh has the recorder make Explorer busy twice
; (KELVIRA_TASKBAR_BUSY): for two calls from the first progress value on, so that the next call
; but one has the shell take everything again; and for the paused state, the script's last call,
; after which only the retry's timer can bring it. In between, Explorer ends after the first
; overlay (KELVIRA_TASKBAR_GONE), the script asks for more meanwhile, and Explorer comes back some
; time later (KELVIRA_TASKBAR_BACK) while the script runs the message loop.

; Each loop runs 1.2 s: Explorer is back well within the first, and the retry comes about a
; second after the busy call before the second.
#define KelviraPumpTicks 120

[Setup]
AppName=Kelvira Outage
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraOutage
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=Outage
Compression=none
InternalCompressLevel=none

#define KelviraLog
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "Common.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Code]
procedure Clicked(Index: Integer);
begin
  Log(Format('Test: click %d', [Index]));
end;

procedure CurStepChanged(CurStep: TSetupStep);
var
  Index: Integer;
begin
  if CurStep = ssPostInstall then begin
    Index := TaskBarAddButtonW(SystemIcon(IDI_INFORMATION), 'Kelvira: one', CreateCallback(@Clicked),
      True);
    TaskBarUpdateButtons(0);
    { Busy for this value and the first call the next one makes. }
    SetTaskBarProgressValue(0, 20);
    SetTaskBarToolTipW(0, 'Kelvira: after a busy Explorer');
    TaskBarButtonToolTipW(Index, 'Kelvira: one, again');
    { Explorer ends after this overlay, and is back while the loop runs. }
    SetTaskBarOverlayIconW(0, SystemIcon(IDI_WARNING), 'Kelvira: before Explorer went');
    SetTaskBarProgressValue(0, 50);
    SetTaskBarToolTipW(0, 'Kelvira: asked while Explorer was gone');
    TaskBarButtonEnabled(Index, False);
    KelviraPump;
    { Busy for the state, the last call: only the retry can bring it. }
    SetTaskBarProgressState(0, TBPF_PAUSED);
    KelviraPump;
  end;
end;
