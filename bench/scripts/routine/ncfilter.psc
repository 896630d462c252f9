// An NC filter shape over routine-local variables: reads each line of nclines.txt, takes the X
// and Y words out of it with Pos and Copy and builds an output line of them.
procedure Run;
var f, line, outLine, rest, p, q, count, total;
begin
  count := 0;
  total := 0;
  AssignFile(f, 'nclines.txt');
  Reset(f);
  while not EOF(f) do
  begin
    line := ReadLn(f);
    outLine := Copy(line, 1, 2);
    p := Pos('X', line);
    if p > 0 then
    begin
      rest := Copy(line, p + 1, 20);
      q := Pos(' ', rest);
      if q = 0 then q := Length(rest) + 1;
      outLine := outLine + ' X=' + Copy(rest, 1, q - 1);
    end;
    p := Pos('Y', line);
    if p > 0 then
    begin
      rest := Copy(line, p + 1, 20);
      q := Pos(' ', rest);
      if q = 0 then q := Length(rest) + 1;
      outLine := outLine + ' Y=' + Copy(rest, 1, q - 1);
    end;
    count := count + 1;
    total := total + Length(outLine);
  end;
  CloseFile(f);
  PrintLn(count);
  PrintLn(total);
end;

begin
  Run;
end;
