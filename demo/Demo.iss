; Kelvira demo installer: installs one text file and drives its own taskbar button through
; Kelvira.dll while doing so. Every Kelvira call is written to the setup log.
;
;   ISCC [/DKelviraDll=<path of Kelvira.dll>] Demo.iss
;   KelviraDemo.exe /SILENT /SUPPRESSMSGBOXES /LOG=<log file> [/DIR=<target folder>]
;
; Each feature of the demo lives in a file of its own with procedures that the event functions
; below call in turn; a new feature adds its #include and its calls here.

#include "Kelvira.iss"
#include "Status.iss"
#include "Buttons.iss"

[Setup]
AppName=Kelvira Demo
AppVersion=1.0
AppPublisher=Kelvira
DefaultDirName={%TEMP}\KelviraDemo
DisableProgramGroupPage=yes
DisableDirPage=no
PrivilegesRequired=lowest
Uninstallable=no
OutputDir=Output
OutputBaseFilename=KelviraDemo
Compression=lzma2/fast
SolidCompression=no

[Files]
Source: "payload\ReadMe.txt"; DestDir: "{app}"

[Code]
function InitializeSetup: Boolean;
begin
  KelviraLogLoaded;
  Result := True;
end;

procedure InitializeWizard;
begin
  StatusInitializeWizard;
  ButtonsInitializeWizard;
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  StatusStepChanged(CurStep);
end;

procedure CurInstallProgressChanged(CurProgress, MaxProgress: Integer);
begin
  StatusInstallProgress(CurProgress, MaxProgress);
end;

procedure DeinitializeSetup;
begin
  { Last: the host unloads Kelvira.dll right after this, and the toolbar's window must have its
    own window procedure back by then. }
  KelviraDestroy;
end;
