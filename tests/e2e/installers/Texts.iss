; Texts outside the system's code page (Greek and CJK, where Wine's code page is 1252) on the
; installer's taskbar button, through include\Kelvira.iss as a script author writes them: literal
; texts of the script, given to the W forms. Beside them the 8-bit forms of the toolbar, with
; texts of the code page. e2e.sh compares what the button showed with expected/texts-life-*.txt.
;
; Saved as UTF-8 with a byte order mark: Inno Setup up to 6.2 reads a script without one in the
; system's code page, and would turn every text here into other characters before Kelvira saw it.
;
; The set-up is made in InitializeWizard, for window 0, before the wizard of Inno Setup 6.4 has its
; button, so that Kelvira keeps the texts and puts them on the button later; the changes on the
; installing page, once the button is there on every host (KelviraPump), are sent at once. No
; DeinitializeSetup here: the include file's own takes Kelvira out of the windows.

[Setup]
AppName=Kelvira Texts
AppVersion=1.0
DefaultDirName={%TEMP}\KelviraTexts
DisableProgramGroupPage=yes
PrivilegesRequired=lowest
Uninstallable=no
OutputBaseFilename=Texts
Compression=none
InternalCompressLevel=none

#define KelviraLog
#include AddBackslash(SourcePath) + "..\..\..\include\Kelvira.iss"
#include AddBackslash(SourcePath) + "Common.iss"
#include AddBackslash(SourcePath) + "Pump.iss"

[Code]
procedure ButtonClicked(Index: Integer);
begin
end;

procedure InitializeWizard;
begin
  { 𠮷 lies outside the Basic Multilingual Plane: two UTF-16 units, which must stay a pair. }
  TaskBarAddButtonW(SystemIcon(IDI_INFORMATION), 'Παύση — 一時停止 𠮷', CreateCallback(@ButtonClicked),
    True);
  TaskBarAddButton(SystemIcon(IDI_WARNING), 'Weiter “8 Bit” €', CreateCallback(@ButtonClicked), False);
  TaskBarUpdateButtons(0);
  SetTaskBarToolTipW(0, 'Εγκατάσταση — 安装程序');
  SetTaskBarOverlayIconW(0, SystemIcon(IDI_QUESTION), 'Αναμονή — 等待中');
end;

procedure CurPageChanged(CurPageID: Integer);
begin
  if CurPageID = wpInstalling then begin
    KelviraPump;
    TaskBarButtonToolTipW(1, 'Συνέχεια — 继续');
    TaskBarButtonToolTip(2, 'Zurück “8 Bit” ½');
    SetTaskBarToolTipW(0, 'Ελληνικά και 中文: εγκατάσταση');
    SetTaskBarOverlayIconW(0, SystemIcon(IDI_INFORMATION), 'Σε εξέλιξη — 进行中 𠮷');
  end;
end;
