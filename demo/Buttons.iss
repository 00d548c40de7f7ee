[Code]
{ The demo's thumbnail toolbar: three buttons under the thumbnail of the installer's taskbar
  button. "say hello" counts its clicks in its tooltip; "lock" and "unlock" take turns, each
  disabling itself and enabling the other. Every click is logged as "click <index>". Needs
  Kelvira.iss; Demo.iss calls ButtonsInitializeWizard. }

var
  ButtonsHello, ButtonsLock, ButtonsUnlock: Integer;
  ButtonsHellos: Integer;

procedure ButtonsHelloClick(Index: Integer);
begin
  KelviraLog(Format('click %d', [Index]));
  ButtonsHellos := ButtonsHellos + 1;
  KelviraButtonToolTip(Index, Format('Kelvira demo: '#$201C'hello'#$201D' number %d', [ButtonsHellos]));
end;

procedure ButtonsLockClick(Index: Integer);
begin
  KelviraLog(Format('click %d', [Index]));
  KelviraButtonEnabled(Index, False);
  KelviraButtonIcon(Index, KelviraLoadIcon(0, IDI_ERROR));
  KelviraButtonEnabled(ButtonsUnlock, True);
end;

procedure ButtonsUnlockClick(Index: Integer);
begin
  KelviraLog(Format('click %d', [Index]));
  KelviraButtonEnabled(Index, False);
  KelviraButtonIcon(ButtonsLock, KelviraLoadIcon(0, IDI_WARNING));
  KelviraButtonEnabled(ButtonsLock, True);
end;

{ Set up in InitializeWizard, on window 0: the toolbar goes on the installer's taskbar button
  whichever window owns it, once the shell has made that button. }
procedure ButtonsInitializeWizard;
begin
  ButtonsHello := KelviraAddButton(KelviraLoadIcon(0, IDI_INFORMATION),
    'Kelvira demo: say '#$201C'hello'#$201D, CreateCallback(@ButtonsHelloClick), True);
  { Without a background: only the icon shows, as for a toggle. }
  ButtonsLock := KelviraAddButton(KelviraLoadIcon(0, IDI_WARNING),
    'Kelvira demo: lock '#$2014' disables itself', CreateCallback(@ButtonsLockClick), False);
  ButtonsUnlock := KelviraAddButton(KelviraLoadIcon(0, IDI_QUESTION),
    'Kelvira demo: unlock', CreateCallback(@ButtonsUnlockClick), True);
  KelviraUpdateButtons(0);
  { Buttons are added enabled; nothing is locked yet. }
  KelviraButtonEnabled(ButtonsUnlock, False);
end;
