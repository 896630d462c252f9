// What compile and run-time errors say: the script's own words, and where the fault lies.

// === a run-time error of an operator names the operator as written
var a;
begin
  a := Null;
  Result := a or True;
end.
// expect runtime error: Could not convert variant of type (Null) into type (Double) when evaluating the operator or.\nSource position: 4,17

// === the same without short evaluation
// args: --no-short-eval
var a;
begin
  a := Null;
  Result := a or True;
end.
// expect runtime error: when evaluating the operator or.

// === a declared array indexed with round brackets
var a;
begin
  a := [1, 2];
  a(1) := 5;
end.
// expect compile error: Variable 'a' is indexed with ( ): an array is indexed with [ ], as in a[...] at 4,8

// === a missing end at the end of the text
var i;
begin
  for i := 1 to 3 do
  begin
    i := i;
end.
// expect compile error: end expected for the begin on line 2 at 6,4

// === a missing until
var i;
begin
  repeat
    i := 1;
  end;
end.
// expect compile error: until expected for the repeat on line 3 at 5,3

// === a missing end of a case before the end of its block
var i;
begin
  try
    case i of
      1: i := 2;
  finally
    i := 0;
  end;
end.
// expect compile error: end expected for the case on line 4 at 6,3

// === a keyword does not match the start of a longer word
// args: --no-explicit
var y;
begin
  y := 0;
  if False then y := 1 elsey := 2;
  Result := y;
end.
// expect: 0
