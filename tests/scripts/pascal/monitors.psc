// Monitors: a wait lets the event loop run, so a timer's handler can pulse it; without a pulse
// the wait ends at its time-out.
uses System, ExtCtrls;
var Lock, Timer;

procedure Tick(Sender: TObject);
begin
  Timer.Enabled := False;
  MonitorEnter(Lock);
  MonitorPulse(Lock);
  MonitorExit(Lock);
end;

begin
  Lock := TObject.Create;
  Timer := TTimer.Create(nil);
  Timer.Interval := 20;
  Timer.OnTimer := 'Tick';
  MonitorEnter(Lock);
  PrintLn(MonitorWait(Lock, 10000));            // expect: True
  PrintLn(Timer.Enabled);                       // expect: False
  PrintLn(MonitorWait(Lock, 30));               // expect: False
  // A pulse nobody waits for is lost.
  MonitorPulse(Lock);
  PrintLn(MonitorWait(Lock, 0));                // expect: False
  MonitorExit(Lock);
  Timer.Free;
  Lock.Free;
end.

// === every waiter wakes at a pulse to all, the enter depth comes back
uses System, ExtCtrls;
var Lock, Timer, Woken;

procedure Wait(Sender: TObject);
begin
  Timer.OnTimer := 'PulseAll';
  MonitorEnter(Lock);
  if MonitorWait(Lock, 10000) then Woken := Woken + 1;
  MonitorExit(Lock);
end;

procedure PulseAll(Sender: TObject);
begin
  Timer.Enabled := False;
  MonitorEnter(Lock);
  MonitorPulseAll(Lock);
  MonitorExit(Lock);
end;

begin
  Woken := 0;
  Lock := TObject.Create;
  Timer := TTimer.Create(nil);
  Timer.Interval := 20;
  Timer.OnTimer := 'Wait';
  MonitorEnter(Lock);
  MonitorEnter(Lock);
  if MonitorWait(Lock, 10000) then Woken := Woken + 1;
  PrintLn(Woken);                               // expect: 2
  MonitorExit(Lock);
  MonitorExit(Lock);
  Timer.Free;
  Lock.Free;
end.

// === a wait on a monitor the script has not entered
uses System;
var Lock;
begin
  Lock := TObject.Create;
  MonitorWait(Lock, 10);
end.
// expect runtime error: Object lock not owned

// === a monitor of nil
uses System;
begin
  MonitorEnter(nil);
end.
// expect runtime error: Invalid pointer operation
