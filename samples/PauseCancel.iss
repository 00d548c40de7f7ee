; Kelvira sample: Pause/Resume and Cancel on the thumbnail toolbar, for a long task of the script's
; own.
;
; What the taskbar button shows: once Setup has copied its files, it builds a search index (only
; simulated here), which takes a while. The bar on the button grows with it, green, and the
; button's thumbnail has two buttons under it: Pause (two amber bars) and Cancel (a red cross).
; Pause holds the task: the bar turns yellow, and the button becomes Resume, with a green triangle
; and the tip "Resume". Resume goes on, green again, and the button is Pause once more. Cancel asks
; whether to stop: Yes stops the task, the bar goes away and the tooltip says that the index was
; not built; No goes on. When the task has ended, both buttons are greyed out.
;
; A click reaches the script as a message to Setup's window. While the script works in a loop of
; its own, nothing hands the messages on but the script itself (KelviraProcessMessages, of the
; include file): without it, no click would arrive before the loop ends. The button's icon and tip
; change together (TaskBarButtonIconAndTipW), so it never shows the Resume icon with the tip
; "Pause". Under /SUPPRESSMSGBOXES the question takes Yes: whoever clicked Cancel meant it.
;
; Compile it where it lies in the release archive: it includes ..\Kelvira.iss, which finds the DLL
; in ..\x86; the icons lie beside it.

[Setup]
AppName=Kelvira Pause Sample
AppVersion=1.0
DefaultDirName={autopf}\Kelvira Pause Sample
DisableProgramGroupPage=yes
Uninstallable=no

[Files]
Source: "pause.ico"; Flags: dontcopy
Source: "resume.ico"; Flags: dontcopy
Source: "cancel.ico"; Flags: dontcopy

#include "..\Kelvira.iss"

[Code]
const
  ChunkCount = 10;

var
  PauseIcon, ResumeIcon: THandle;
  PauseIndex, CancelIndex: Integer;
  Paused, Cancelled: Boolean;

procedure PauseClicked(Index: Integer);
begin
  Paused := not Paused;
  if Paused then begin
    TaskBarButtonIconAndTipW(Index, ResumeIcon, 'Resume');
    SetTaskBarProgressState(0, TBPF_PAUSED);
  end else begin
    TaskBarButtonIconAndTipW(Index, PauseIcon, 'Pause');
    SetTaskBarProgressState(0, TBPF_NORMAL);
  end;
end;

procedure CancelClicked(Index: Integer);
begin
  Cancelled := SuppressibleMsgBox('Stop building the search index? The application builds it ' +
    'when it first starts.', mbConfirmation, MB_YESNO, IDYES) = IDYES;
end;

function LoadIcon(const Name: String): THandle;
begin
  ExtractTemporaryFile(Name);
  Result := KelviraLoadButtonIcon(ExpandConstant('{tmp}\') + Name);
end;

procedure BuildIndex;
var
  Chunk: Integer;
begin
  PauseIcon := LoadIcon('pause.ico');
  ResumeIcon := LoadIcon('resume.ico');
  PauseIndex := TaskBarAddButtonW(PauseIcon, 'Pause', CreateCallback(@PauseClicked), True);
  CancelIndex := TaskBarAddButtonW(LoadIcon('cancel.ico'), 'Cancel',
    CreateCallback(@CancelClicked), True);
  TaskBarUpdateButtons(0);

  WizardForm.StatusLabel.Caption := 'Building the search index...';
  SetTaskBarToolTipW(0, 'Building the search index');
  SetTaskBarProgressValue(0, 0);
  SetTaskBarProgressState(0, TBPF_NORMAL);
  Chunk := 0;
  while (Chunk < ChunkCount) and not Cancelled do begin
    { The clicks come in here. }
    KelviraProcessMessages;
    if Paused then
      Sleep(50)
    else if not Cancelled then begin
      { One chunk of the work, simulated. }
      Sleep(100);
      Chunk := Chunk + 1;
      SetTaskBarProgressValue(0, Chunk * 100 div ChunkCount);
    end;
  end;

  TaskBarButtonEnabled(PauseIndex, False);
  TaskBarButtonEnabled(CancelIndex, False);
  SetTaskBarProgressState(0, TBPF_NOPROGRESS);
  if Cancelled then
    SetTaskBarToolTipW(0, 'The search index was not built')
  else
    SetTaskBarToolTipW(0, 'The search index is ready');
end;

procedure CurStepChanged(CurStep: TSetupStep);
begin
  if CurStep = ssPostInstall then
    BuildIndex;
end;
