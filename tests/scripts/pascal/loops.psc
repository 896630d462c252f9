// Loops: for with to, downto and a constant step, while, repeat, and break and continue,
// which always belong to the innermost loop.
var i, j, n;
begin
  for i := 1 to 3 do Print(i);
  PrintLn(' ' + IntToStr(i));          // expect: 123 4
  for i := 3 downto 1 do Print(i);
  PrintLn(' ' + IntToStr(i));          // expect: 321 0
  for i := 1 to 10 step 3 do Print(i);
  PrintLn('');                         // expect: 14710
  for i := 0 to 1 step 0.5 do Print(i);
  PrintLn('');                         // expect: 00.51
  for i := 5 to 1 do Print('never');
  PrintLn(i);                          // expect: 5
  // The final value is taken once.
  n := 3;
  for i := 1 to n do n := 10;
  PrintLn(i);                          // expect: 4
  i := 0;
  while i < 5 do
  begin
    i := i + 1;
    if i = 2 then continue;
    if i = 4 then break;
    Print(i);
  end;
  PrintLn('');                         // expect: 13
  i := 0;
  repeat
    i := i + 1;
    if i = 2 then continue;
    Print(i);
  until i >= 3;
  PrintLn('');                         // expect: 13
  // break leaves only the inner for loop; continue then belongs to the while loop again.
  i := 0;
  while i < 3 do
  begin
    i := i + 1;
    for j := 1 to 5 do
    begin
      if j > i then break;
      Print(j);
    end;
    if i = 2 then continue;
    Print('|');
  end;
  PrintLn('');                         // expect: 1|12123|
  repeat until True;
  while False do Print('never');
  PrintLn('done')                      // expect: done
end;
// === a loop variable that is a constant
const c = 1;
begin
  for c := 1 to 2 do Print(c);
end;
// expect compile error: Cannot assign a value to constant 'c' at 3,18
// === break outside a loop
begin
  break;
end;
// expect compile error: BREAK allowed only inside FOR, WHILE or REPEAT at 2,8
// === continue outside a loop
begin
  continue;
end;
// expect compile error: CONTINUE allowed only inside FOR, WHILE or REPEAT at 2,11
// === an undeclared loop variable with Option Explicit
begin
  for k := 1 to 2 do Print(k);
end;
// expect compile error: Undeclared variable 'k' at 2,18
// === without Option Explicit the loop variable is declared where it is met
// args: --no-explicit
for k := 1 to 2 do Print(k);
PrintLn('');
// expect: 12
// === a step beyond the range of reals
var i;
begin
  for i := 1 to 2 step 1e400 do Print(i);
end;
// expect compile error: Invalid number "1e400" at 3,24
