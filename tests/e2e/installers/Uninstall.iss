; An installation whose uninstaller shows progress and a tooltip on its taskbar button through
; include\Kelvira.iss's uninstaller exports (KelviraUninstall), on window 0: the uninstaller's
; owner of the button. The include file installs a copy of Kelvira.dll to {app} for the
; uninstaller, which goes with the rest of {app} at the end, and stays when the uninstallation is
; called off. The script calls none of the include file's handlers, on Inno Setup 6.0.2 too.
;
; With the include file's log (KelviraLog), but for /DWithoutLog: then the Uninstall exports are
; the include file's own routines that call the DLL only once the uninstaller has loaded it, and
; the script looks for the DLL itself as Setup starts.

[Setup]
AppName=Kelvira Uninstall
; One per host version: each has its own entry in the registry.
AppId=Kelvira Uninstall {#Ver}
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraUninstall
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
OutputBaseFilename=Uninstall
Compression=none
InternalCompressLevel=none

#ifndef WithoutLog
  #define KelviraLog
#endif
#define KelviraUninstall
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"

[Code]
#ifdef WithoutLog
function GetModuleHandle(Name: String): THandle;
  external 'GetModuleHandleW@kernel32.dll stdcall';

{ Setup loaded the DLL before the script's first line. }
function InitializeSetup: Boolean;
begin
  Log(Format('Test: Kelvira.dll loaded at $%x', [GetModuleHandle('Kelvira.dll')]));
  Result := True;
end;
#endif

{ /KelviraDecline=yes calls the uninstallation off, as a user who declines it does. }
function InitializeUninstall: Boolean;
begin
  Result := ExpandConstant('{param:KelviraDecline|no}') <> 'yes';
  if not Result then
    Log('Test: uninstallation declined');
end;

procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  case CurUninstallStep of
    usUninstall:
      begin
        UninstallSetTaskBarToolTipW(0, 'Kelvira: uninstalling');
        UninstallSetTaskBarProgressValue(0, 25);
      end;
    usPostUninstall: UninstallSetTaskBarProgressValue(0, 100);
  end;
end;
