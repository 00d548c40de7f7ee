; An installation whose uninstaller shows progress and a tooltip on its taskbar button through
; include\Kelvira.iss's uninstaller exports (KelviraUninstall), on window 0: the uninstaller's
; owner of the button. The include file installs a copy of Kelvira.dll to {app} for the
; uninstaller, which goes with the rest of {app} at the end, and stays when the uninstallation is
; called off. The script calls none of the include file's handlers, on Inno Setup 6.0.2 too.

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

#define KelviraUninstall
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "..\..\..\demo\KelviraLog.iss"

[Code]
function InitializeSetup: Boolean;
begin
  LogKelviraLoaded;
  Result := True;
end;

{ /KelviraDecline=yes calls the uninstallation off, as a user who declines it does. }
function InitializeUninstall: Boolean;
begin
  Result := ExpandConstant('{param:KelviraDecline|no}') <> 'yes';
  if not Result then
    LogKelvira('uninstallation declined');
end;

procedure UninstallProgress(Value: Integer);
begin
  LogKelvira(Format('UninstallSetTaskBarProgressValue(0, %d)', [Value]));
  UninstallSetTaskBarProgressValue(0, Value);
end;

procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  case CurUninstallStep of
    usUninstall:
      begin
        LogKelvira('UninstallSetTaskBarToolTipW(0, ''Kelvira: uninstalling'')');
        UninstallSetTaskBarToolTipW(0, 'Kelvira: uninstalling');
        { The uninstaller loads the DLL at its first call. }
        LogKelviraLoaded;
        UninstallProgress(25);
      end;
    usPostUninstall: UninstallProgress(100);
  end;
end;
