// String building: appending short pieces, then reading the length; main-block variables.
var i, s, total;
begin
  total := 0;
  for i := 1 to 60000 do
  begin
    s := '';
    while Length(s) < 200 do s := s + 'ab';
    total := total + Length(s);
  end;
  PrintLn(total);
end;
