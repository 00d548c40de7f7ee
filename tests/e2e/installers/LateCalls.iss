; Every export of Kelvira.dll called from the script's own DeinitializeSetup, which runs after the
; include file's teardown, with the windows of the host that are still there: the host's unload
; of the DLL that follows must find nothing of the library left in a window or a timer. All but
; TaskBarDestroy, the include file's own call, which would take out what the calls put in.

[Setup]
AppName=Kelvira Late Calls
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraLateCalls
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=LateCalls
Compression=none

#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "..\..\..\demo\KelviraLog.iss"

[Code]
function IsWindow(Wnd: HWND): Boolean;
  external 'IsWindow@user32.dll stdcall';

var
  Wizard: HWND;
  Preview: TSetupForm;

procedure Clicked(Index: Integer);
begin
  LogKelvira(Format('click %d', [Index]));
end;

function InitializeSetup: Boolean;
begin
  LogKelviraLoaded;
  Result := True;
end;

procedure InitializeWizard;
begin
  Wizard := WizardForm.Handle;
  Preview := CreateCustomForm;
end;

{ The wizard and a form of the script's are still there: the preview modes get them. }
procedure DeinitializeSetup;
var
  Margins: TKelviraMargins;
  Index: Integer;
begin
  LogKelvira(Format('wizard there: %s, preview there: %s', [LogBooleanText(IsWindow(Wizard)),
    LogBooleanText(IsWindow(Preview.Handle))]));
  LoggedSetProgressValue(0, 100);
  LoggedSetProgressState(0, TBPF_PAUSED);
  LoggedSetToolTip(0, 'Kelvira: after the teardown');
  LoggedSetOverlayIcon(0, SystemIcon(IDI_INFORMATION), 'after the teardown');
  LogKelvira('TaskBarAddButton, the 8-bit form');
  TaskBarAddButton(SystemIcon(IDI_QUESTION), 'Kelvira: 8-bit', CreateCallback(@Clicked), False);
  Index := LoggedAddButton(SystemIcon(IDI_INFORMATION), 'Kelvira: after the teardown',
    CreateCallback(@Clicked), True);
  LoggedUpdateButtons(0);
  LoggedButtonEnabled(Index, False);
  LoggedButtonToolTip(Index, 'Kelvira: disabled');
  LoggedButtonIcon(Index, SystemIcon(IDI_WARNING));
  LogKelvira(Format('TaskBarButtonToolTip(%d, ''Kelvira: 8-bit, disabled'')', [Index]));
  TaskBarButtonToolTip(Index, 'Kelvira: 8-bit, disabled');
  LoggedSetToolTipA(0, 'Kelvira: after the teardown, 8-bit');
  LoggedSetOverlayIconA(0, SystemIcon(IDI_WARNING));
  LoggedCopyPreview(Preview.Handle, Wizard, False, False, 0, 0, Margins);
  LoggedThumbPreview(Preview.Handle, Wizard, False);
  LoggedOwnButton(Wizard);
  LogKelvira('every export called after the teardown');
end;
