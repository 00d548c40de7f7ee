; Products that share one folder, for e2e.sh's products case: /DProduct=A or B, and /DRelease=2 for
; A's next version, of the same AppId, built without KelviraUninstall. Each installs a file of its
; own and drives the installer's and the uninstaller's buttons through the include file, whose log
; (KelviraLog) says what came of each call. B includes a helper library with code of its own, and
; has a [Messages] section, before the include file, as scripts that use other libraries do.

#ifndef Release
  #define Release "1"
#endif

[Setup]
AppName=Kelvira Product {#Product}
; One per host version: each has its own entry in the registry.
AppId=Kelvira Product {#Product} {#Ver}
AppVersion={#Release}.0
DefaultDirName={%TEMP}\KelviraProducts
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
OutputBaseFilename=Product
Compression=none
InternalCompressLevel=none

#if Product == "B"
  #include AddBackslash(SourcePath) + "Helper.iss"

[Messages]
SetupWindowTitle=Kelvira Product B: %1
#endif

[Files]
Source: "Product.iss"; DestDir: "{app}"; DestName: "{#Product}.txt"

#define KelviraLog
#if Release == "1"
  #define KelviraUninstall
#endif
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"

[Code]
procedure CurStepChanged(CurStep: TSetupStep);
begin
  if CurStep = ssPostInstall then
    SetTaskBarToolTipW(0, 'Kelvira Product {#Product} {#Release}: installed');
end;

#if Release == "1"
procedure CurUninstallStepChanged(CurUninstallStep: TUninstallStep);
begin
  if CurUninstallStep = usUninstall then begin
    UninstallSetTaskBarToolTipW(0, 'Kelvira Product {#Product}: uninstalling');
    UninstallSetTaskBarProgressValue(0, 50);
  end;
end;
#endif
