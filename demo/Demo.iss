; Kelvira demo installer: installs one text file and drives its own taskbar button through
; Kelvira.dll while doing so, with the include file that every script uses. The include file's log
; (KelviraLog) writes every Kelvira call to the setup log, with what Kelvira did with it.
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

; Every Kelvira call in the setup log (/LOG), with what Kelvira did with it.
#define KelviraLog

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

[Code]
const
  IDI_ERROR = 32513;
  IDI_QUESTION = 32514;
  IDI_WARNING = 32515;
  IDI_INFORMATION = 32516;

function DemoLoadIcon(Instance: THandle; Name: LongInt): THandle;
  external 'LoadIconW@user32.dll stdcall';

{ One of the system's shared icons (IDI_...), which nobody destroys: the demo needs no icon files,
  and the tests' taskbar recorder names these in its records. }
function SystemIcon(Id: Integer): THandle;
begin
  Result := DemoLoadIcon(0, Id);
end;

#include "Status.iss"
#include "Buttons.iss"

[Files]
Source: "payload\ReadMe.txt"; DestDir: "{app}"

[Code]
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
