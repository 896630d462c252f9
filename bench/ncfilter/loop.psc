// Arithmetic in a loop on every line, ending in the output line: the work that keeps the machine
// on its fast paths, run in the main window with its message processing and in ncfilter.
var i, s;
begin
  s := 0;
  for i := 1 to 20000 do
    if i mod 3 = 0 then s := s + i else s := s - 1;
  SetIOLine(IntToStr(s));
end;
