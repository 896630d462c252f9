// 5M calls of a script routine with two parameters and a negated argument, over variables local
// to a routine.
function Advance(a, b);
begin
  Result := (a + b) mod 1000003;
end;

procedure Run;
var i, s;
begin
  s := 0;
  for i := 1 to 5000000 do
    s := Advance(s, Abs(-i mod 7));
  PrintLn(s);
end;

begin
  Run;
end;
