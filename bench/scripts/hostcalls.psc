// A loop of calls into host routines.
procedure Run;
var i, sum;
begin
  sum := 0;
  for i := 1 to 30000000 do
    sum := sum + Abs(i - 15000000);
  PrintLn(sum);
end;

begin
  Run;
end;
