; A script that declares Kelvira's exports itself instead of including include\Kelvira.iss, as
; older scripts do, drives window 0 and never calls TaskBarDestroy: the host unloads the DLL with
; the library's watchers and the toolbar's routing still in its windows.

[Setup]
AppName=Kelvira Without Include
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraWithoutInclude
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=WithoutInclude
Compression=none
InternalCompressLevel=none

[Files]
Source: "{#KelviraDll}"; Flags: dontcopy

[Code]
procedure SetTaskBarProgressValue(Wnd: HWND; Value: Integer);
  external 'SetTaskBarProgressValue@files:Kelvira.dll stdcall';
procedure SetTaskBarToolTipW(Wnd: HWND; Text: String);
  external 'SetTaskBarToolTipW@files:Kelvira.dll stdcall';
function TaskBarAddButtonW(Icon: THandle; Tip: String; ClickProc: Longword;
  Background: Boolean): Integer;
  external 'TaskBarAddButtonW@files:Kelvira.dll stdcall';
procedure TaskBarUpdateButtons(Wnd: HWND);
  external 'TaskBarUpdateButtons@files:Kelvira.dll stdcall';

function GetModuleHandle(Name: String): THandle;
  external 'GetModuleHandleW@kernel32.dll stdcall';
function LoadIcon(Instance: THandle; Name: LongInt): THandle;
  external 'LoadIconW@user32.dll stdcall';

procedure Clicked(Index: Integer);
begin
  Log(Format('Test: click %d', [Index]));
end;

function InitializeSetup: Boolean;
begin
  Log(Format('Test: Kelvira.dll loaded at $%x', [GetModuleHandle('Kelvira.dll')]));
  Result := True;
end;

procedure InitializeWizard;
begin
  SetTaskBarToolTipW(0, 'Kelvira without its include file');
  { IDI_INFORMATION, shared by the system }
  TaskBarAddButtonW(LoadIcon(0, 32516), 'Kelvira: a button', CreateCallback(@Clicked), True);
  TaskBarUpdateButtons(0);
  Log('Test: set up');
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  if CurStep = ssInstall then begin
    SetTaskBarProgressValue(0, 50);
    Log('Test: progress');
  end;
end;
