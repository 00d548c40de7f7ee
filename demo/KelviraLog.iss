[Code]
{ The demo's logging wrappers around Kelvira's exports, for the demo and the end-to-end tests'
  installers. #include it after include\Kelvira.iss, which declares the exports and loads the DLL.

  Every wrapper writes one "Kelvira: <export>(<arguments>)" line to the setup log before it calls
  the export, so a log shows what the script asked for and, when a call ends the process, which
  call that was. LoggedAddButton logs after the call, with the index it got. Texts go through the
  W forms, as a script's String is; the A wrappers are the 8-bit forms, for texts in the system's
  code page.

  Windows are logged by their class name, which reads the same in every run; window 0 stays 0:
  Kelvira takes it for the window that owns the installer's taskbar button on every host, the
  application window ("TApplication") up to Inno Setup 6.3 and the wizard ("TWizardForm") from 6.4
  on, or the window given to TaskBarV11. }

const
  IDI_ERROR = 32513;
  IDI_QUESTION = 32514;
  IDI_WARNING = 32515;
  IDI_INFORMATION = 32516;

function LogGetModuleHandle(Name: String): THandle;
  external 'GetModuleHandleW@kernel32.dll stdcall';
function LogGetClassName(Wnd: HWND; ClassName: String; MaxCount: Integer): Integer;
  external 'GetClassNameW@user32.dll stdcall';
function LogLoadIcon(Instance: THandle; Name: LongInt): THandle;
  external 'LoadIconW@user32.dll stdcall';

{ One of the system's shared icons (IDI_...): the taskbar recorder names them in its records, and
  nobody destroys them. }
function SystemIcon(Id: Integer): THandle;
begin
  Result := LogLoadIcon(0, Id);
end;

procedure LogKelvira(Text: String);
begin
  Log('Kelvira: ' + Text);
end;

function LogWndText(Wnd: HWND): String;
var
  Length: Integer;
begin
  if Wnd = 0 then begin
    Result := '0';
    Exit;
  end;
  Result := StringOfChar(' ', 256);
  Length := LogGetClassName(Wnd, Result, 256);
  SetLength(Result, Length);
end;

function LogStateText(State: Integer): String;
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

function LogIconText(Icon: THandle): String;
begin
  if Icon = 0 then
    Result := '0'
  else
    Result := Format('icon $%x', [Icon]);
end;

function LogBooleanText(Value: Boolean): String;
begin
  if Value then
    Result := 'True'
  else
    Result := 'False';
end;

{ Logs where the host put Kelvira.dll: it is loaded before the script's first line runs. }
procedure LogKelviraLoaded;
begin
  LogKelvira(Format('Kelvira.dll loaded at $%x', [LogGetModuleHandle('Kelvira.dll')]));
end;

procedure LoggedSetToolTip(Wnd: HWND; Text: String);
begin
  LogKelvira(Format('SetTaskBarToolTipW(%s, ''%s'')', [LogWndText(Wnd), Text]));
  SetTaskBarToolTipW(Wnd, Text);
end;

procedure LoggedSetToolTipA(Wnd: HWND; Text: AnsiString);
begin
  LogKelvira(Format('SetTaskBarToolTip(%s, ''%s'')', [LogWndText(Wnd), Text]));
  SetTaskBarToolTip(Wnd, Text);
end;

procedure LoggedSetProgressState(Wnd: HWND; State: Integer);
begin
  LogKelvira(Format('SetTaskBarProgressState(%s, %s)', [LogWndText(Wnd), LogStateText(State)]));
  SetTaskBarProgressState(Wnd, State);
end;

procedure LoggedSetProgressValue(Wnd: HWND; Value: Integer);
begin
  LogKelvira(Format('SetTaskBarProgressValue(%s, %d)', [LogWndText(Wnd), Value]));
  SetTaskBarProgressValue(Wnd, Value);
end;

procedure LoggedSetOverlayIcon(Wnd: HWND; Icon: THandle; Description: String);
begin
  LogKelvira(Format('SetTaskBarOverlayIconW(%s, %s, ''%s'')', [LogWndText(Wnd), LogIconText(Icon),
    Description]));
  SetTaskBarOverlayIconW(Wnd, Icon, Description);
end;

{ The 8-bit form has no description. }
procedure LoggedSetOverlayIconA(Wnd: HWND; Icon: THandle);
begin
  LogKelvira(Format('SetTaskBarOverlayIcon(%s, %s)', [LogWndText(Wnd), LogIconText(Icon)]));
  SetTaskBarOverlayIcon(Wnd, Icon);
end;

{ Adds a button to the thumbnail toolbar and returns its index, 1 to 7, or 0 when none was added.
  ClickProc comes from CreateCallback: a procedure with one Integer argument, the button's index.
  Logged after the call, with the index: adding makes no taskbar call, so it cannot end the
  process. }
function LoggedAddButton(Icon: THandle; Tip: String; ClickProc: {#KelviraCallback};
  Background: Boolean): Integer;
var
  ClickText: String;
begin
  Result := TaskBarAddButtonW(Icon, Tip, ClickProc, Background);
  if ClickProc = 0 then
    ClickText := '0'
  else
    ClickText := Format('callback $%x', [ClickProc]);
  LogKelvira(Format('TaskBarAddButtonW(%s, ''%s'', %s, %s) = %d', [LogIconText(Icon), Tip,
    ClickText, LogBooleanText(Background), Result]));
end;

{ Puts the added buttons on the taskbar button of Wnd; 0, as for every status call, is the window
  that owns the installer's taskbar button on every host. }
procedure LoggedUpdateButtons(Wnd: HWND);
begin
  LogKelvira(Format('TaskBarUpdateButtons(%s)', [LogWndText(Wnd)]));
  TaskBarUpdateButtons(Wnd);
end;

procedure LoggedButtonEnabled(Index: Integer; Enabled: Boolean);
begin
  LogKelvira(Format('TaskBarButtonEnabled(%d, %s)', [Index, LogBooleanText(Enabled)]));
  TaskBarButtonEnabled(Index, Enabled);
end;

procedure LoggedButtonToolTip(Index: Integer; Tip: String);
begin
  LogKelvira(Format('TaskBarButtonToolTipW(%d, ''%s'')', [Index, Tip]));
  TaskBarButtonToolTipW(Index, Tip);
end;

procedure LoggedButtonIcon(Index: Integer; Icon: THandle);
begin
  LogKelvira(Format('TaskBarButtonIcon(%d, %s)', [Index, LogIconText(Icon)]));
  TaskBarButtonIcon(Index, Icon);
end;

{ Copies SourceWnd's client area into PreviewWnd, moved to x -1000, on every timer tick. The
  preview is usually a form of the script's own, and the source the wizard. }
procedure LoggedCopyPreview(PreviewWnd, SourceWnd: HWND; UseWindowDC, Glass: Boolean;
  HeightReduction, WidthReduction: Integer; Margins: TKelviraMargins);
begin
  LogKelvira(Format('TaskBarV10(%s, %s, %s, %s, %d, %d, (%d, %d, %d, %d))', [LogWndText(PreviewWnd),
    LogWndText(SourceWnd), LogBooleanText(UseWindowDC), LogBooleanText(Glass),
    HeightReduction, WidthReduction, Margins.Left, Margins.Right, Margins.Top, Margins.Bottom]));
  TaskBarV10(PreviewWnd, SourceWnd, UseWindowDC, Glass, HeightReduction, WidthReduction, Margins);
end;

{ Gives Wnd a taskbar button of its own and keeps the host's application window hidden from
  then on, through the message loop. }
procedure LoggedOwnButton(Wnd: HWND);
begin
  LogKelvira(Format('TaskBarV11(%s)', [LogWndText(Wnd)]));
  TaskBarV11(Wnd);
end;

{ Has the desktop composition service draw SourceWnd into PreviewWnd, which sits just past the
  screen's bottom-left corner. }
procedure LoggedThumbPreview(PreviewWnd, SourceWnd: HWND; Glass: Boolean);
begin
  LogKelvira(Format('TaskBarV12(%s, %s, %s)', [LogWndText(PreviewWnd), LogWndText(SourceWnd),
    LogBooleanText(Glass)]));
  TaskBarV12(PreviewWnd, SourceWnd, Glass);
end;

{ include\Kelvira.iss calls TaskBarDestroy itself when Setup ends, from a DeinitializeSetup
  handler of its own that runs before the script's; this logged call shows the teardown in the
  log, and calling it again is harmless. }
procedure LoggedDestroy;
begin
  LogKelvira('TaskBarDestroy');
  TaskBarDestroy;
end;
