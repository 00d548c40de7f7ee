; The mistakes that include\Kelvira.iss refuses at compile time, one at a time: ISCC
; /DMistake=<name>, with the names of expected/refused.txt, or /DMistake=none, which makes none
; and compiles. The 64-bit DLL's mistake is made on the command line, with KelviraDll.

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

[Code]
{ A [Code] section with nothing but this comment before the include file is no mistake, once
  another section follows it. }

#if Mistake == "code-before"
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
