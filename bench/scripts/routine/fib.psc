// Recursive calls: fib(32), called from a routine.
function Fib(n);
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

procedure Run;
var r;
begin
  r := Fib(32);
  PrintLn(r);
end;

begin
  Run;
end;
