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
InternalCompressLevel=none

#define KelviraLog
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "Common.iss"

[Code]
function IsWindow(Wnd: HWND): Boolean;
  external 'IsWindow@user32.dll stdcall';

var
  Wizard: HWND;
  Preview: TSetupForm;

procedure Clicked(Index: Integer);
begin
  Log(Format('Test: click %d', [Index]));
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
  Log(Format('Test: wizard there: %s, preview there: %s', [BooleanText(IsWindow(Wizard)),
    BooleanText(IsWindow(Preview.Handle))]));
  SetTaskBarProgressValue(0, 100);
  SetTaskBarProgressState(0, TBPF_PAUSED);
  SetTaskBarToolTipW(0, 'Kelvira: after the teardown');
  SetTaskBarOverlayIconW(0, SystemIcon(IDI_INFORMATION), 'after the teardown');
  TaskBarAddButton(SystemIcon(IDI_QUESTION), 'Kelvira: 8-bit', CreateCallback(@Clicked), False);
  Index := TaskBarAddButtonW(SystemIcon(IDI_INFORMATION), 'Kelvira: after the teardown',
    CreateCallback(@Clicked), True);
  TaskBarUpdateButtons(0);
  TaskBarButtonEnabled(Index, False);
  TaskBarButtonToolTipW(Index, 'Kelvira: disabled');
  TaskBarButtonIcon(Index, SystemIcon(IDI_WARNING));
  TaskBarButtonToolTip(Index, 'Kelvira: 8-bit, disabled');
  SetTaskBarToolTip(0, 'Kelvira: after the teardown, 8-bit');
  SetTaskBarOverlayIcon(0, SystemIcon(IDI_WARNING));
  TaskBarV10(Preview.Handle, Wizard, False, False, 0, 0, Margins);
  TaskBarV12(Preview.Handle, Wizard, False);
  TaskBarV11(Wizard);
  Log('Test: every export called after the teardown');
end;
