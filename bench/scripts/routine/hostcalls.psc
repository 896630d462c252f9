// 10M calls of host routines (Abs and Length), over variables local to a routine.
procedure Run;
var i, s, sum;
begin
  sum := 0;
  s := 'abcdef';
  for i := 1 to 5000000 do
    sum := sum + Abs(i - 2500000) + Length(s);
  PrintLn(sum);
end;

begin
  Run;
end;
