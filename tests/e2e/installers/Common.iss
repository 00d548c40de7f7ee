[Code]
{ What the test installers share besides the pump (Pump.iss): the system's shared icons, which the
  taskbar recorder names in its records and nobody destroys, and a Boolean's text for the lines
  of their own ("Test: ..."). Included after Kelvira.iss. }

const
  IDI_ERROR = 32513;
  IDI_QUESTION = 32514;
  IDI_WARNING = 32515;
  IDI_INFORMATION = 32516;

function CommonLoadIcon(Instance: THandle; Name: LongInt): THandle;
  external 'LoadIconW@user32.dll stdcall';

{ One of the system's shared icons (IDI_...). }
function SystemIcon(Id: Integer): THandle;
begin
  Result := CommonLoadIcon(0, Id);
end;

function BooleanText(Value: Boolean): String;
begin
  if Value then
    Result := 'True'
  else
    Result := 'False';
end;
