function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;
procedure Swap(var a, b); var t; begin t := a; a := b; b := t end;
function Later(x): Integer; forward;
function Later(x): Integer; begin Result := x * 10; exit end;
var x, y;
begin
  x := Fib(10); y := 'two'; Swap(x, y);
  case x of 1, 2: Print(1); 3: Print(2) else Print(3) end;
  try x := 1 div 0 except Print('e') end;
  try Print(1) finally Print(2) end;
end.
