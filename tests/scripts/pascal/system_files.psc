// System library: text files. Lines are written with CR LF and read back without it.
var F, G, line, count;
begin
  AssignFile(F, 'lines.txt');
  Rewrite(F);
  WriteLn(F, 'first');
  Write(F, 'sec');
  WriteLn(F, 'ond');
  WriteLn(F);
  WriteLn(F, 42);
  CloseFile(F);
  Reset(F);
  PrintLn(FileSize(F));                     // expect: 0
  count := 0;
  while not EOF(F) do
  begin
    line := ReadLn(F);
    count := count + 1;
    PrintLn(IntToStr(count) + ':' + line);
  end;
  // expect: 1:first
  // expect: 2:second
  // expect: 3:
  // expect: 4:42
  CloseFile(F);
  Append(F);
  WriteLn(F, 'more');
  CloseFile(F);
  Reset(F);
  while not EOF(F) do line := ReadLn(F);
  PrintLn(line);                            // expect: more
  F.Free;
end.
// === a file not opened
var F;
begin
  AssignFile(F, 'never-opened.txt');
  ReadLn(F);
end.
// expect runtime error: File not open
// === a file that is not there
var F;
begin
  AssignFile(F, 'no-such-file.txt');
  Reset(F);
end.
// expect runtime error: File not found
// === a value that is not a file
var F;
begin
  F := 12345;
  Reset(F);
end.
// expect runtime error: Invalid object reference: 12345
// === a variable never assigned to a file
var F;
begin
  EOF(F);
end.
// expect runtime error: File not assigned
// === reading past the end
var F;
begin
  AssignFile(F, 'empty.txt');
  Rewrite(F);
  CloseFile(F);
  Reset(F);
  ReadLn(F);
end.
// expect runtime error: Read beyond end of file
