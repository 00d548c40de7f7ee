[Code]
{ The demo's thumbnail toolbar: three buttons under the thumbnail of the installer's taskbar
  button. "say hello" counts its clicks in its tooltip; "lock" and "unlock" take turns, each
  disabling itself and enabling the other. Every click is logged as "Demo: click <index>", before
  the calls its procedure makes. Demo.iss calls ButtonsInitializeWizard. }

var
  ButtonsHello, ButtonsLock, ButtonsUnlock: Integer;
  ButtonsHellos: Integer;

procedure ButtonsHelloClick(Index: Integer);
begin
  Log(Format('Demo: click %d', [Index]));
  ButtonsHellos := ButtonsHellos + 1;
  TaskBarButtonToolTipW(Index,
    Format('Kelvira demo: '#$201C'hello'#$201D' number %d', [ButtonsHellos]));
end;

procedure ButtonsLockClick(Index: Integer);
begin
  Log(Format('Demo: click %d', [Index]));
  TaskBarButtonEnabled(Index, False);
  TaskBarButtonIcon(Index, SystemIcon(IDI_ERROR));
  TaskBarButtonEnabled(ButtonsUnlock, True);
end;

procedure ButtonsUnlockClick(Index: Integer);
begin
  Log(Format('Demo: click %d', [Index]));
  TaskBarButtonEnabled(Index, False);
  TaskBarButtonIcon(ButtonsLock, SystemIcon(IDI_WARNING));
  TaskBarButtonEnabled(ButtonsLock, True);
end;

{ Set up in InitializeWizard, on window 0: the toolbar goes on the installer's taskbar button
  whichever window owns it, once the shell has made that button. }
procedure ButtonsInitializeWizard;
begin
  ButtonsHello := TaskBarAddButtonW(SystemIcon(IDI_INFORMATION),
    'Kelvira demo: say '#$201C'hello'#$201D, CreateCallback(@ButtonsHelloClick), True);
  { Without a background: only the icon shows, as for a toggle. }
  ButtonsLock := TaskBarAddButtonW(SystemIcon(IDI_WARNING),
    'Kelvira demo: lock '#$2014' disables itself', CreateCallback(@ButtonsLockClick), False);
  ButtonsUnlock := TaskBarAddButtonW(SystemIcon(IDI_QUESTION),
    'Kelvira demo: unlock', CreateCallback(@ButtonsUnlockClick), True);
  TaskBarUpdateButtons(0);
  { Buttons are added enabled; nothing is locked yet. }
  TaskBarButtonEnabled(ButtonsUnlock, False);
end;
