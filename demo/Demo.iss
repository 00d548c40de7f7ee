; Kelvira demo installer: installs one text file and drives its own taskbar button through
; Kelvira.dll while doing so, with the include file that every script uses. Every Kelvira call is
; written to the setup log.
;
;   ISCC [/DKelviraDll=<path of Kelvira.dll>] Demo.iss
;   KelviraDemo.exe /SILENT /SUPPRESSMSGBOXES /LOG=<log file> [/DIR=<target folder>]
;
; Each feature of the demo lives in a file of its own with procedures that the event functions
; below call in turn; a new feature adds its #include and its calls here.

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

; In the source tree the include file is include\Kelvira.iss and the DLL the one built into
; dist\x86; in the release archive Kelvira.iss is one folder up, with the DLL in x86\ beside it,
; where the include file finds it by itself.
; The preprocessor names the file it reads only for included ones, not for the script compiled.
#if __PATHFILENAME__ == ""
  #define DemoRoot AddBackslash(SourcePath) + "..\"
#else
  #define DemoRoot AddBackslash(ExtractFilePath(__PATHFILENAME__)) + "..\"
#endif
#if FileExists(DemoRoot + "include\Kelvira.iss")
  #ifndef KelviraDll
    #define KelviraDll DemoRoot + "dist\x86\Kelvira.dll"
  #endif
  #include DemoRoot + "include\Kelvira.iss"
#else
  #include DemoRoot + "Kelvira.iss"
#endif
#include "KelviraLog.iss"
#include "Status.iss"
#include "Buttons.iss"

[Files]
Source: "payload\ReadMe.txt"; DestDir: "{app}"

[Code]
function InitializeSetup: Boolean;
begin
  LogKelviraLoaded;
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
  { The include file has taken Kelvira out of the host's windows already, before the host unloads
    the DLL; the demo's log shows the teardown all the same. }
  LoggedDestroy;
end;
