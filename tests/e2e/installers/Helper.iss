; A helper library of another author's, as scripts include one before Kelvira.iss: code of its own
; that knows nothing of Kelvira, an event handler among it.

[Code]
function HelperGreeting(const Name: String): String;
begin
  Result := 'hello from the helper library, ' + Name;
end;

<event('InitializeWizard')>
procedure HelperInitializeWizard;
begin
  Log(HelperGreeting('wizard'));
end;
