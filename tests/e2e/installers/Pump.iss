#ifndef KelviraPumpTicks
  #define KelviraPumpTicks 3
#endif

[Code]
{ KelviraPump for the test installers: runs the thread's message loop in the script until a
  thread timer of the script's own, started now with a 10 ms period, has ticked three times. By
  then every thread timer that was started before it with the same or a shorter period has been
  due, and its tick has come through the loop, and so has every message posted before: the queue
  hands out posted messages before any timer's tick. Nothing here waits for a length of time.
  Included inside [Code], like any file that follows Kelvira.iss. KelviraPumpTicks, defined on
  the compiler's command line, makes it tick longer: against a recorder that makes buttons late,
  so many ticks of 10 ms give its buttons the time they take. }

type
  TMsg = record
    Wnd: HWND;
    Message: Cardinal;
    WParam, LParam: Longint;
    Time: Cardinal;
    X, Y: Integer;
  end;

function SetTimer(Wnd: HWND; Id, Elapse, TimerProc: Longword): Longword;
  external 'SetTimer@user32.dll stdcall';
function KillTimer(Wnd: HWND; Id: Longword): BOOL;
  external 'KillTimer@user32.dll stdcall';
function GetMessage(var Msg: TMsg; Wnd: HWND; First, Last: Cardinal): Integer;
  external 'GetMessageW@user32.dll stdcall';
function TranslateMessage(var Msg: TMsg): BOOL;
  external 'TranslateMessage@user32.dll stdcall';
function DispatchMessage(var Msg: TMsg): Longint;
  external 'DispatchMessageW@user32.dll stdcall';

var
  PumpTicks: Integer;

procedure PumpTick(Wnd: HWND; Message, Id, Time: Longword);
begin
  PumpTicks := PumpTicks + 1;
end;

procedure KelviraPump;
var
  Timer: Longword;
  Msg: TMsg;
begin
  PumpTicks := 0;
  Timer := SetTimer(0, 0, 10, CreateCallback(@PumpTick));
  while (PumpTicks < {#KelviraPumpTicks}) and (GetMessage(Msg, 0, 0, 0) > 0) do begin
    TranslateMessage(Msg);
    DispatchMessage(Msg);
  end;
  KillTimer(0, Timer);
end;
