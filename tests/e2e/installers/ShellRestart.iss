; The demo installer, waiting on its installing page for an Explorer restart. e2e.sh has the
; recorder restart the shell after a taskbar call of the installing page (KELVIRA_TASKBAR_RESTART);
; the restart comes through the host's message loop from a timer the call started. At
; ssPostInstall, before the demo's own calls of that step, the script runs the loop itself
; (KelviraPump, Pump.iss): the restart's timer was started earlier, so by the pump's end the
; restart has come, the shell's messages to the windows have been handled, and so have the clicks
; posted to the toolbar made anew. All of it while the wizard is shown, on every host.

#include AddBackslash(SourcePath) + "..\..\..\demo\Demo.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Setup]
; The demo's files are the demo's.
SourceDir={#AddBackslash(SourcePath)}..\..\..\demo

[Code]
{ Called before the demo's CurStepChanged, as an event attribute's implementation is. }
<event('CurStepChanged')>
procedure RestartStepChanged(CurStep: TSetupStep);
begin
  if CurStep = ssPostInstall then
    KelviraPump;
end;
