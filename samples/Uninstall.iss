; Kelvira sample: the uninstaller's taskbar button.
;
; What the taskbar button shows: while the application is removed, the uninstaller's button has
; the tooltip "Removing Kelvira Uninstall Sample". First the script removes what the application
; left in the user's profile, in three steps of its own: the bar starts from 0 and grows, green,
; by a third with each. Then the uninstaller deletes the installed files and drives the bar itself.
;
; #define KelviraUninstall gives the uninstaller Kelvira's exports, named with the prefix Uninstall.
; The include file then installs a copy of Kelvira.dll to {app} as well, under a name of this
; product's own, for the uninstaller; it goes with the product, as every file Setup installed.
;
; Compile it where it lies in the release archive: it includes ..\Kelvira.iss, which finds the DLL
; in ..\x86.

[Setup]
AppName=Kelvira Uninstall Sample
AppVersion=1.0
DefaultDirName={autopf}\Kelvira Uninstall Sample
DisableProgramGroupPage=yes

#define KelviraUninstall
#include "..\Kelvira.iss"

[Code]
const
  PartCount = 3;

{ Only simulated: a real uninstaller would delete the settings, the cache and the logs. }
procedure RemoveUserData;
var
  Part: Integer;
begin
  UninstallSetTaskBarProgressValue(0, 0);
  UninstallSetTaskBarProgressState(0, TBPF_NORMAL);
  for Part := 1 to PartCount do begin
    Sleep(100);
    UninstallSetTaskBarProgressValue(0, Part * 100 div PartCount);
  end;
end;

procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  { The uninstaller's window is there from usUninstall on, until the files are deleted. }
  if CurUninstallStep = usUninstall then begin
    UninstallSetTaskBarToolTipW(0, 'Removing {#SetupSetting("AppName")}');
    RemoveUserData;
  end;
end;
