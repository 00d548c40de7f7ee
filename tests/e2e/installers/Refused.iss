; The mistakes that include\Kelvira.iss refuses at compile time, one at a time: ISCC
; /DMistake=<name>, with the names of expected/refused.txt. The 64-bit DLL's mistake is made on the
; command line, with KelviraDll. /DMistake=none makes none; the other names of the accepted list in
; e2e.sh place the #include where it is no mistake, and the script compiles:
; - in-code: inside an open [Code] section that has only a comment;
; - code-before: after code of the script's that uses no name of Kelvira.iss;
; - helper-library: after a helper library with code of its own (Helper.iss) and a [Messages]
;   section, as scripts include other libraries.

#define IncludeFile AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"

#if Mistake == "before-setup"
  #include IncludeFile
#endif

[Setup]
AppName=Kelvira Refused
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraRefused
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=Refused
Compression=none
InternalCompressLevel=none

#if Mistake == "helper-library"
  #include AddBackslash(SourcePath) + "Helper.iss"

[Messages]
SetupWindowTitle=Kelvira Refused: %1
#endif

[Code]
{ A comment only: with another section after it, or the #include in this open section, no
  mistake. }

#if Mistake == "uses-before"
procedure ShowProgress;
begin
  SetTaskBarProgressValue(0, 50);
end;
#elif Mistake == "code-before"
{ TaskBarDestroy is named in this comment only. }
procedure ShowProgress;
begin
end;
#elif Mistake == "import"
procedure ShowProgress(Wnd: HWND; Value: Integer);
  external 'SetTaskBarProgressValue@files:Kelvira.dll stdcall';
#elif Mistake == "declared"
const
  TBPF_NORMAL = 2;
#endif

#if Mistake != "in-code"
[Files]
#endif

#if Mistake == "defined"
  #define KelviraCallback "Longword"
#endif

#if Mistake != "before-setup"
  #include IncludeFile
#endif

[Code]
function InitializeSetup: Boolean;
begin
  SetTaskBarProgressValue(0, 0);
  Result := True;
end;
