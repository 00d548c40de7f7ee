; Kelvira.dll for Inno Setup scripts: the DLL itself, its exports, and a logged wrapper for each.
;
; #include this file at the top level of a script, before the script's own [Code]. Define
; KelviraDll to the DLL's path first if it is not at ..\dist\x86\Kelvira.dll from this file.
;
; Every wrapper writes one "Kelvira: <export>(<arguments>)" line to the setup log before it calls
; the export, so a log shows what the script asked for and, when a call ends the process, which
; call that was. KelviraAddButton logs after the call, with the index it got.
;
; Pass window 0 to the status and toolbar calls: Kelvira takes it for the window that owns the
; installer's taskbar button on every host, the application window ("TApplication") up to Inno
; Setup 6.3 and the wizard ("TWizardForm") from 6.4 on, or the window given to TaskBarV11. A
; script needs no test of the host's version for it, and may set everything up in
; InitializeWizard, while the wizard is still hidden: what has no button yet is kept and shown
; once the shell has made the button, and again whenever the shell makes it anew.

#ifndef KelviraDll
  #define KelviraDll AddBackslash(ExtractFilePath(__PATHFILENAME__)) + "..\dist\x86\Kelvira.dll"
#endif

[Files]
; Extracted to the setup's temporary folder and loaded when the script starts.
Source: "{#KelviraDll}"; Flags: dontcopy

[Code]
type
  { Glass margins of TaskBarV10, in pixels. }
  TMargins = record
    Left, Right, Top, Bottom: Integer;
  end;

const
  TBPF_NOPROGRESS = 0;
  TBPF_INDETERMINATE = 1;
  TBPF_NORMAL = 2;
  TBPF_ERROR = 4;
  TBPF_PAUSED = 8;

  GWL_EXSTYLE = -20;
  IDI_ERROR = 32513;
  IDI_QUESTION = 32514;
  IDI_WARNING = 32515;
  IDI_INFORMATION = 32516;

procedure TaskBarDestroy;
  external 'TaskBarDestroy@files:Kelvira.dll stdcall';
procedure SetTaskBarOverlayIcon(Wnd: HWND; Icon: THandle);
  external 'SetTaskBarOverlayIcon@files:Kelvira.dll stdcall';
procedure SetTaskBarToolTip(Wnd: HWND; Text: PAnsiChar);
  external 'SetTaskBarToolTip@files:Kelvira.dll stdcall';
procedure SetTaskBarProgressState(Wnd: HWND; State: Integer);
  external 'SetTaskBarProgressState@files:Kelvira.dll stdcall';
procedure SetTaskBarProgressValue(Wnd: HWND; Value: Integer);
  external 'SetTaskBarProgressValue@files:Kelvira.dll stdcall';
function TaskBarAddButton(Icon: THandle; Tip: PAnsiChar; ClickProc: Longword;
  Background: Boolean): Integer;
  external 'TaskBarAddButton@files:Kelvira.dll stdcall';
procedure TaskBarButtonEnabled(Index: Integer; Enabled: Boolean);
  external 'TaskBarButtonEnabled@files:Kelvira.dll stdcall';
procedure TaskBarButtonToolTip(Index: Integer; Tip: PAnsiChar);
  external 'TaskBarButtonToolTip@files:Kelvira.dll stdcall';
procedure TaskBarButtonIcon(Index: Integer; Icon: THandle);
  external 'TaskBarButtonIcon@files:Kelvira.dll stdcall';
procedure TaskBarUpdateButtons(Wnd: HWND);
  external 'TaskBarUpdateButtons@files:Kelvira.dll stdcall';
procedure TaskBarV10(PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean;
  HeightReduction, WidthReduction: Integer; var Margins: TMargins);
  external 'TaskBarV10@files:Kelvira.dll stdcall';
procedure TaskBarV11(OwnButtonWnd: HWND);
  external 'TaskBarV11@files:Kelvira.dll stdcall';
procedure TaskBarV12(PreviewWnd, SourceWnd: HWND; Glass: Boolean);
  external 'TaskBarV12@files:Kelvira.dll stdcall';

function KelviraGetModuleHandle(Name: String): THandle;
  external 'GetModuleHandleW@kernel32.dll stdcall';
function KelviraGetWindowLong(Wnd: HWND; Index: Integer): LongInt;
  external 'GetWindowLongW@user32.dll stdcall';
function KelviraGetClassName(Wnd: HWND; ClassName: String; MaxCount: Integer): Integer;
  external 'GetClassNameW@user32.dll stdcall';
function KelviraLoadIcon(Instance: THandle; Name: LongInt): THandle;
  external 'LoadIconW@user32.dll stdcall';

procedure KelviraLog(Text: String);
begin
  Log('Kelvira: ' + Text);
end;

{ A window by its class name, which reads the same in every run. 0 stays 0: Kelvira takes it for
  the window that owns the installer's taskbar button on every host (the application window
  "TApplication" up to Inno Setup 6.3, the wizard from 6.4 on, the window given to TaskBarV11
  once it is called). }
function KelviraWndText(Wnd: HWND): String;
var
  Length: Integer;
begin
  if Wnd = 0 then begin
    Result := '0';
    Exit;
  end;
  Result := StringOfChar(' ', 256);
  Length := KelviraGetClassName(Wnd, Result, 256);
  SetLength(Result, Length);
end;

function KelviraStateText(State: Integer): String;
begin
  case State of
    TBPF_NOPROGRESS: Result := 'TBPF_NOPROGRESS';
    TBPF_INDETERMINATE: Result := 'TBPF_INDETERMINATE';
    TBPF_NORMAL: Result := 'TBPF_NORMAL';
    TBPF_ERROR: Result := 'TBPF_ERROR';
    TBPF_PAUSED: Result := 'TBPF_PAUSED';
  else
    Result := IntToStr(State);
  end;
end;

function KelviraIconText(Icon: THandle): String;
begin
  if Icon = 0 then
    Result := '0'
  else
    Result := Format('icon $%x', [Icon]);
end;

function KelviraBooleanText(Value: Boolean): String;
begin
  if Value then
    Result := 'True'
  else
    Result := 'False';
end;

{ Logs where the host put Kelvira.dll: it is loaded before the script's first line runs. }
procedure KelviraLogLoaded;
begin
  KelviraLog(Format('Kelvira.dll loaded at $%x', [KelviraGetModuleHandle('Kelvira.dll')]));
end;

procedure KelviraSetToolTip(Wnd: HWND; Text: String);
begin
  KelviraLog(Format('SetTaskBarToolTip(%s, ''%s'')', [KelviraWndText(Wnd), Text]));
  SetTaskBarToolTip(Wnd, Text);
end;

procedure KelviraSetProgressState(Wnd: HWND; State: Integer);
begin
  KelviraLog(Format('SetTaskBarProgressState(%s, %s)', [KelviraWndText(Wnd), KelviraStateText(State)]));
  SetTaskBarProgressState(Wnd, State);
end;

procedure KelviraSetProgressValue(Wnd: HWND; Value: Integer);
begin
  KelviraLog(Format('SetTaskBarProgressValue(%s, %d)', [KelviraWndText(Wnd), Value]));
  SetTaskBarProgressValue(Wnd, Value);
end;

procedure KelviraSetOverlayIcon(Wnd: HWND; Icon: THandle);
begin
  KelviraLog(Format('SetTaskBarOverlayIcon(%s, %s)', [KelviraWndText(Wnd), KelviraIconText(Icon)]));
  SetTaskBarOverlayIcon(Wnd, Icon);
end;

{ Adds a button to the thumbnail toolbar and returns its index, 1 to 7, or 0 when none was added.
  ClickProc comes from CreateCallback: a procedure with one Integer argument, the button's index.
  Logged after the call, with the index: adding makes no taskbar call, so it cannot end the
  process. }
function KelviraAddButton(Icon: THandle; Tip: String; ClickProc: Longword;
  Background: Boolean): Integer;
var
  ClickText: String;
begin
  Result := TaskBarAddButton(Icon, Tip, ClickProc, Background);
  if ClickProc = 0 then
    ClickText := '0'
  else
    ClickText := Format('callback $%x', [ClickProc]);
  KelviraLog(Format('TaskBarAddButton(%s, ''%s'', %s, %s) = %d', [KelviraIconText(Icon), Tip,
    ClickText, KelviraBooleanText(Background), Result]));
end;

{ Puts the added buttons on the taskbar button of Wnd; 0, as for every status call, is the window
  that owns the installer's taskbar button on every host. }
procedure KelviraUpdateButtons(Wnd: HWND);
begin
  KelviraLog(Format('TaskBarUpdateButtons(%s)', [KelviraWndText(Wnd)]));
  TaskBarUpdateButtons(Wnd);
end;

procedure KelviraButtonEnabled(Index: Integer; Enabled: Boolean);
begin
  KelviraLog(Format('TaskBarButtonEnabled(%d, %s)', [Index, KelviraBooleanText(Enabled)]));
  TaskBarButtonEnabled(Index, Enabled);
end;

procedure KelviraButtonToolTip(Index: Integer; Tip: String);
begin
  KelviraLog(Format('TaskBarButtonToolTip(%d, ''%s'')', [Index, Tip]));
  TaskBarButtonToolTip(Index, Tip);
end;

procedure KelviraButtonIcon(Index: Integer; Icon: THandle);
begin
  KelviraLog(Format('TaskBarButtonIcon(%d, %s)', [Index, KelviraIconText(Icon)]));
  TaskBarButtonIcon(Index, Icon);
end;

{ Copies SourceWnd's client area into PreviewWnd, moved to x -1000, on every timer tick. The
  preview is usually a form of the script's own, and the source the wizard. }
procedure KelviraCopyPreview(PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean;
  HeightReduction, WidthReduction: Integer; Margins: TMargins);
begin
  KelviraLog(Format('TaskBarV10(%s, %s, %s, %s, %d, %d, (%d, %d, %d, %d))', [KelviraWndText(PreviewWnd),
    KelviraWndText(SourceWnd), KelviraBooleanText(UseWindowDC), KelviraBooleanText(Glass),
    HeightReduction, WidthReduction, Margins.Left, Margins.Right, Margins.Top, Margins.Bottom]));
  TaskBarV10(PreviewWnd, SourceWnd, UseWindowDC, Glass, HeightReduction, WidthReduction, Margins);
end;

{ Gives Wnd a taskbar button of its own and keeps the host's application window hidden from
  then on, through the message loop. }
procedure KelviraOwnButton(Wnd: HWND);
begin
  KelviraLog(Format('TaskBarV11(%s)', [KelviraWndText(Wnd)]));
  TaskBarV11(Wnd);
end;

{ Has the desktop composition service draw SourceWnd into PreviewWnd, which sits just past the
  screen's bottom-left corner. }
procedure KelviraThumbPreview(PreviewWnd, SourceWnd: HWND; Glass: Boolean);
begin
  KelviraLog(Format('TaskBarV12(%s, %s, %s)', [KelviraWndText(PreviewWnd), KelviraWndText(SourceWnd),
    KelviraBooleanText(Glass)]));
  TaskBarV12(PreviewWnd, SourceWnd, Glass);
end;

{ Call from DeinitializeSetup: it hands back to the host whatever Kelvira has put on its windows,
  before the host unloads the DLL. }
procedure KelviraDestroy;
begin
  KelviraLog('TaskBarDestroy');
  TaskBarDestroy;
end;
