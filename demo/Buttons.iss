[Code]
{ The demo's thumbnail toolbar: three buttons under the thumbnail of the installer's taskbar
  button. "say hello" counts its clicks in its tooltip; "lock" and "unlock" take turns, each
  disabling itself and enabling the other. Every click is logged as "click <index>". Needs
  KelviraLog.iss; Demo.iss calls ButtonsInitializeWizard. }

var
  ButtonsHello, ButtonsLock, ButtonsUnlock: Integer;
  ButtonsHellos: Integer;

procedure ButtonsHelloClick(Index: Integer);
begin
  LogKelvira(Format('click %d', [Index]));
  ButtonsHellos := ButtonsHellos + 1;
  LoggedButtonToolTip(Index, Format('Kelvira demo: '#$201C'hello'#$201D' number %d', [ButtonsHellos]));
end;

procedure ButtonsLockClick(Index: Integer);
begin
  LogKelvira(Format('click %d', [Index]));
  LoggedButtonEnabled(Index, False);
  LoggedButtonIcon(Index, SystemIcon(IDI_ERROR));
  LoggedButtonEnabled(ButtonsUnlock, True);
end;

procedure ButtonsUnlockClick(Index: Integer);
begin
  LogKelvira(Format('click %d', [Index]));
  LoggedButtonEnabled(Index, False);
  LoggedButtonIcon(ButtonsLock, SystemIcon(IDI_WARNING));
  LoggedButtonEnabled(ButtonsLock, True);
end;

{ Set up in InitializeWizard, on window 0: the toolbar goes on the installer's taskbar button
  whichever window owns it, once the shell has made that button. }
procedure ButtonsInitializeWizard;
begin
  ButtonsHello := LoggedAddButton(SystemIcon(IDI_INFORMATION),
    'Kelvira demo: say '#$201C'hello'#$201D, CreateCallback(@ButtonsHelloClick), True);
  { Without a background: only the icon shows, as for a toggle. }
  ButtonsLock := LoggedAddButton(SystemIcon(IDI_WARNING),
    'Kelvira demo: lock '#$2014' disables itself', CreateCallback(@ButtonsLockClick), False);
  ButtonsUnlock := LoggedAddButton(SystemIcon(IDI_QUESTION),
    'Kelvira demo: unlock', CreateCallback(@ButtonsUnlockClick), True);
  LoggedUpdateButtons(0);
  { Buttons are added enabled; nothing is locked yet. }
  LoggedButtonEnabled(ButtonsUnlock, False);
end;
