// Nested arithmetic loops, 30M iterations, over variables of the main block.
var i, j, sum;
begin
  sum := 0;
  for i := 1 to 30000 do
    for j := 1 to 1000 do
      sum := (sum + i * j - j) mod 1000003;
  PrintLn(sum);
end;
