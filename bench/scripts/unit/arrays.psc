// Ten passes over a 1M-element array (fill, then sum), over variables of the main block.
var a: array [999999];
var i, k, sum;
begin
  sum := 0;
  for k := 1 to 10 do
  begin
    for i := 0 to 999999 do a[i] := i * 2 + k;
    for i := 0 to 999999 do sum := sum + a[i];
  end;
  PrintLn(sum);
end;
