// Array fill and sum.
procedure Run;
var a: array [100000];
var i, k, sum;
begin
  sum := 0;
  for k := 1 to 400 do
  begin
    for i := 0 to 100000 do a[i] := i * 2;
    for i := 0 to 100000 do sum := sum + a[i];
  end;
  PrintLn(sum);
end;

begin
  Run;
end;
