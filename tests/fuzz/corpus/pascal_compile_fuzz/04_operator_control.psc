var a, n;
begin
  PrintLn(a modn);
end.
