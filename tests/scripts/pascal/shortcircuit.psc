// Short-circuit and/or decide on the left value as the operator converts it: "or" skips its
// right operand only for -1 (True), "and" only for 0 (False).
function Seen(x);
begin
  Print('<' + IntToStr(x) + '>');
  Result := x;
end;

begin
  PrintLn(True or Seen(1));    // expect: True
  PrintLn(False and Seen(1));  // expect: False
  PrintLn(1 or Seen(4));       // expect: <4>5
  PrintLn(0 and Seen(4));      // expect: 0
  PrintLn(6 and Seen(3));      // expect: <3>2
  PrintLn(-1 or Seen(2));      // expect: -1
  PrintLn((1 < 2) or (Seen(0) = 0));  // expect: True
end;
// === without short-circuit evaluation every operand is evaluated
// args: --no-short-eval
function Seen(x);
begin
  Print('<' + IntToStr(x) + '>');
  Result := x;
end;
begin
  PrintLn(1 or Seen(4));       // expect: <4>5
  PrintLn(0 and Seen(4));      // expect: <4>0
end;
