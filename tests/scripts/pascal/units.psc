// Unit-level variables keep their values from one run to the next; the main block's Result is
// printed after each run.
// args: --runs 3
var count: Integer;
const Start = 100;
begin
  if count = Null then count := Start;
  count := count + 1;
  Result := count;
end;
// expect: 101
// expect: 102
// expect: 103
// === uses loads a library; an unknown one is a compile error
uses Nothing;
begin end;
// expect compile error: Library 'Nothing' not found at 1,13
// === imports too
imports Nothing;
begin end;
// expect compile error: Library 'Nothing' not found at 1,16
// === uses makes a library's routines visible by their names ...
uses VBScript;
begin
  PrintLn(UCase('a'));           // expect: A
  PrintLn(VBScript.UCase('b'));  // expect: B
end;
// === ... imports only through the library's name
imports VBScript;
begin
  PrintLn(VBScript.UCase('c'));  // expect: C
end;
// === an imported routine by its name alone
imports VBScript;
begin
  PrintLn(UCase('d'));
end;
// expect compile error: Unknown method or routine: 'UCase' at 3,22
