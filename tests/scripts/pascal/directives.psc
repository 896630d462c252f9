// Directives in brace remarks: {$FORM class, file} and {$CLASS name}; errors point at the start
// of the source, since remarks are met while parsing.
{$CLASS TCounter}
begin
  PrintLn('class unit');  // expect: class unit
end;
// === FORM wants a class name and a file name
{$FORM TMyForm}
begin end;
// expect compile error: Invalid FORM directive syntax. Correct syntax is: "$FORM CLASSNAME, FILENAME" at 1,1
// === CLASS wants a name
begin
  {$CLASS}
end;
// expect compile error: Invalid CLASS directive syntax. Correct syntax is "$CLASS CLASSNAME" at 1,1
// === only the brace form is a directive
(*$FORM TMyForm*)
//$CLASS
begin
  PrintLn('plain remarks');  // expect: plain remarks
end;
