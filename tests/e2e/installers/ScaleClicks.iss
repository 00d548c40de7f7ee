; The owner's button through a change of the display's scale and clicks that come while a call
; runs the message loop. The tooltip is asked for once, in InitializeSetup, before the wizard of
; 6.4, which owns the button there, exists; nothing else is asked of window 0 until the installing
; page's last step, after the host's own progress calls. There the toolbar goes on the button, and
; e2e.sh has the recorder click it and answer every call from then on only after the messages
; posted to the host's thread have run (KELVIRA_TASKBAR_PUMP): the clicks run inside the next
; call, and their procedures call exports in turn. The display's scale changes after the first
; progress value (KELVIRA_TASKBAR_DISPLAY); the broadcast comes through the script's message loop,
; and more values follow, with a button added to the toolbar in between.

[Setup]
AppName=Kelvira Scale and Clicks
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraScaleClicks
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=ScaleClicks
Compression=none
InternalCompressLevel=none

#define KelviraLog
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "Common.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Code]
var
  Counted: Integer;

procedure CountClick(Index: Integer);
begin
  Log(Format('Test: click %d', [Index]));
  Counted := Counted + 1;
  TaskBarButtonToolTipW(Index, Format('Kelvira: counted %d', [Counted]));
end;

procedure LockClick(Index: Integer);
begin
  Log(Format('Test: click %d', [Index]));
  TaskBarButtonEnabled(Index, False);
  SetTaskBarToolTipW(0, 'Kelvira: locked');
end;

function InitializeSetup: Boolean;
begin
  SetTaskBarToolTipW(0, 'Kelvira: from InitializeSetup');
  Result := True;
end;

procedure CurStepChanged(CurStep: TSetupStep);
var
  Index: Integer;
begin
  if CurStep = ssPostInstall then begin
    Index := TaskBarAddButtonW(SystemIcon(IDI_INFORMATION), 'Kelvira: count',
      CreateCallback(@CountClick), True);
    Index := TaskBarAddButtonW(SystemIcon(IDI_WARNING), 'Kelvira: lock', CreateCallback(@LockClick),
      True);
    TaskBarUpdateButtons(0);
    { The recorder's clicks are waiting: this call runs them before it takes effect. }
    SetTaskBarProgressValue(0, 30);
    { The display's scale changed after that value. }
    KelviraPump;
    SetTaskBarProgressValue(0, 60);
    Index := TaskBarAddButtonW(SystemIcon(IDI_QUESTION), 'Kelvira: added late',
      CreateCallback(@CountClick), True);
    SetTaskBarProgressValue(0, 90);
  end;
end;
