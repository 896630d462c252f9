// Recursive calls: fib(32), called from the main block.
function Fib(n);
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

begin
  PrintLn(Fib(32));
end;
