[Code]
{ The demo's taskbar button status: tooltip, progress bar and overlay icon follow the wizard.
  Needs Kelvira.iss; Demo.iss calls these procedures from its event functions. }

var
  StatusWnd: HWND;
  StatusPercent: Integer;

procedure StatusInitializeWizard;
begin
  StatusWnd := KelviraButtonWnd;
  if StatusWnd = 0 then
    KelviraLog('taskbar button owner: host application window (Wnd 0)')
  else
    KelviraLog('taskbar button owner: ' + KelviraWndText(StatusWnd));
  KelviraSetToolTip(StatusWnd, 'Kelvira demo: ready to install');
  KelviraSetOverlayIcon(StatusWnd, 0);
  KelviraSetProgressState(StatusWnd, TBPF_NOPROGRESS);
end;

procedure StatusStepChanged(CurStep: TSetupStep);
begin
  case CurStep of
    ssInstall:
      begin
        KelviraSetToolTip(StatusWnd, 'Kelvira demo: installing');
        KelviraSetOverlayIcon(StatusWnd, KelviraLoadIcon(0, IDI_INFORMATION));
        { Until the first file arrives there is nothing to count. }
        KelviraSetProgressState(StatusWnd, TBPF_INDETERMINATE);
        StatusPercent := -1;
      end;
    ssPostInstall:
      begin
        KelviraSetProgressValue(StatusWnd, 100);
        KelviraSetProgressState(StatusWnd, TBPF_PAUSED);
        KelviraSetToolTip(StatusWnd, 'Kelvira demo: finishing');
      end;
    ssDone:
      begin
        KelviraSetProgressState(StatusWnd, TBPF_NOPROGRESS);
        KelviraSetOverlayIcon(StatusWnd, 0);
        KelviraSetToolTip(StatusWnd, 'Kelvira demo: done');
      end;
  end;
end;

procedure StatusInstallProgress(CurProgress, MaxProgress: Integer);
var
  Percent: Integer;
begin
  if MaxProgress <= 0 then
    Exit;
  Percent := CurProgress * 100 div MaxProgress;
  if Percent = StatusPercent then
    Exit;
  if StatusPercent < 0 then begin
    { The value is sent first, so the bar shows the right length as soon as it appears. }
    KelviraSetProgressValue(StatusWnd, Percent);
    KelviraSetProgressState(StatusWnd, TBPF_NORMAL);
  end else
    KelviraSetProgressValue(StatusWnd, Percent);
  StatusPercent := Percent;
end;
