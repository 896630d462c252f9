// A first script: prints a greeting and the sum of 1..10.
var i, sum: integer;
begin
  sum := 0;
  for i := 1 to 10 do
    sum := sum + i;
  ShowMessage('Hello from Orvantis. 1 + ... + 10 = ' + IntToStr(sum));
end;
