[Code]
{ The demo's taskbar button status: tooltip, progress bar and overlay icon follow the wizard.
  Demo.iss calls these procedures from its event functions. Every call passes window 0, the window
  that owns the installer's taskbar button on every host. }

var
  StatusPercent: Integer;

{ Everything is set up at once, before the wizard is shown: the wizard of Inno Setup 6.4 has no
  button yet, and Kelvira puts all of it on the button as soon as there is one. }
procedure StatusInitializeWizard;
begin
  SetTaskBarToolTipW(0, 'Kelvira demo: ready to install');
  { Waiting for the user's go-ahead; the description is what a screen reader says of the icon. }
  SetTaskBarOverlayIconW(0, SystemIcon(IDI_QUESTION), 'Kelvira demo: waiting for you');
  { Nothing to count before the installation starts. }
  SetTaskBarProgressState(0, TBPF_NOPROGRESS);
end;

procedure StatusStepChanged(CurStep: TSetupStep);
begin
  case CurStep of
    ssInstall:
      begin
        SetTaskBarToolTipW(0, 'Kelvira demo: installing');
        SetTaskBarOverlayIconW(0, SystemIcon(IDI_INFORMATION), 'Kelvira demo: busy');
        { Until the first file arrives there is nothing to count. }
        SetTaskBarProgressState(0, TBPF_INDETERMINATE);
        StatusPercent := -1;
      end;
    ssPostInstall:
      begin
        SetTaskBarProgressValue(0, 100);
        SetTaskBarProgressState(0, TBPF_PAUSED);
        SetTaskBarToolTipW(0, 'Kelvira demo: finishing');
      end;
    ssDone:
      begin
        SetTaskBarProgressState(0, TBPF_NOPROGRESS);
        SetTaskBarOverlayIconW(0, 0, '');
        SetTaskBarToolTipW(0, 'Kelvira demo: done');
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
    SetTaskBarProgressValue(0, Percent);
    SetTaskBarProgressState(0, TBPF_NORMAL);
  end else
    SetTaskBarProgressValue(0, Percent);
  StatusPercent := Percent;
end;
