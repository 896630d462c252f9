// The VBScript-style library, loaded by the uses clause: its routines win a name clash with the
// system library.
uses VBScript;
var a, parts, t, n;
begin
  PrintLn(Int(-2.7));                       // expect: -3
  PrintLn(Fix(-1.5));                       // expect: -1
  PrintLn(Asc('A'));                        // expect: 65
  PrintLn(CInt(2.5));                       // expect: 2
  PrintLn(CInt(3.5));                       // expect: 4
  PrintLn(CByte(256));                      // expect: 0
  PrintLn(CByte(-1));                       // expect: 255
  PrintLn(CStr(12) + CStr(True));           // expect: 12True
  PrintLn(Hex(255));                        // expect: FF
  PrintLn(Hex(-1));                         // expect: FFFFFFFF
  PrintLn(Left('abc', 5));                  // expect: abc
  PrintLn('[' + Left('abc', 0) + ']');      // expect: []
  PrintLn('[' + Right('abc', 0) + ']');     // expect: []
  PrintLn(Right('abc', 2));                 // expect: bc
  PrintLn(Mid('abcdef', 0, 2));             // expect: ab
  PrintLn(Mid('abcdef', 5, 10));            // expect: ef
  PrintLn(InStr('abcabc', 'ca'));           // expect: 3
  PrintLn(InStr('abc', 'x'));               // expect: 0
  PrintLn(LCase('ABC') + UCase('def'));     // expect: abcDEF
  PrintLn(Replace('a.b.c', '.', '-'));      // expect: a-b-c
  PrintLn(StrReverse('abc'));               // expect: cba
  PrintLn(Len(Space(3)));                   // expect: 3
  PrintLn(String(3, 'xy'));                 // expect: xxx
  PrintLn(Sgn(-4) + Sgn(0) + Sgn(2));       // expect: 0
  PrintLn(IsNumeric('1.5'));                // expect: True
  PrintLn(IsNumeric('1,5'));                // expect: False
  PrintLn(IsDate('3/5/2024'));              // expect: True
  PrintLn(IsEmpty(n));                      // expect: False
  PrintLn(IsNull(Null));                    // expect: True

  parts := Split('a,b,c', ',');
  PrintLn(UBound(parts));                   // expect: 2
  PrintLn(Join(parts, '+'));                // expect: a+b+c
  parts := Split('a,b,c', ',', 2);
  PrintLn(Join(parts, '+'));                // expect: a+b
  parts := Split('');
  PrintLn(LBound(parts) + UBound(parts));   // expect: 0
  PrintLn(Join(Split('x y z')));            // expect: x y z
  a := Redim(2, 3);
  PrintLn(UBound(a, 1) + UBound(a, 2));     // expect: 5
  a := Redim(4);
  a[0] := 'first';
  RedimPreserve(a, 9);
  PrintLn(UBound(a));                       // expect: 9
  PrintLn(a[0]);                            // expect: first

  t := DateSerial(2024, 3, 5) + TimeSerial(14, 6, 43);
  PrintLn(DatePart('yyyy', t));             // expect: 2024
  PrintLn(DatePart('Q', t));                // expect: 1
  PrintLn(DatePart('w', t));                // expect: 3
  PrintLn(DatePart('x', t));                // expect: 0
  PrintLn(Year(t) + Month(t) + Day(t));     // expect: 2032
  PrintLn(Hour(t) + Minute(t) + Second(t)); // expect: 63
  PrintLn(Weekday(t));                      // expect: 3
  PrintLn(FormatDateTime(t, vbLongDate));   // expect: Tuesday, March 5, 2024
  PrintLn(FormatDateTime(t, vbShortTime));  // expect: 2:06 PM
  PrintLn(MonthName(2, False));             // expect: February
  PrintLn(WeekdayName(1, False));           // expect: Sunday
  PrintLn(WeekdayName(7, True));            // expect: Sat
  PrintLn(FormatCurrency(1234.5, 2));       // expect: $1,234.50
  PrintLn(FormatNumber(2.345, 1));          // expect: 2.3
  PrintLn(vbYesNoCancel + vbQuestion + vbDefaultButton2);  // expect: 291
  PrintLn(vbOK + vbCancel + vbAbort + vbRetry + vbIgnore + vbYes + vbNo);  // expect: 28
  PrintLn(vbSystemModal + vbTextCompare);   // expect: 4097
end.
// === without the uses clause Int is the system library's, toward zero
begin
  PrintLn(Int(-2.7));
end.
// expect: -2
// === Asc of an empty text
uses VBScript;
begin
  Asc('');
end.
// expect runtime error: Empty string when calling Asc function
// === RedimPreserve needs a variable
uses VBScript;
begin
  RedimPreserve(Redim(1), 3);
end.
// expect compile error: Method 'RedimPreserve' expects variable reference at 3,17
// === tests, text comparison, delimiters and Currency against Double, as from Basic
uses VBScript;
var h, dates;
begin
  PrintLn(IsDate('4'));                     // expect: False
  PrintLn(IsDate(4));                       // expect: False
  PrintLn(IsDate('10:30'));                 // expect: True
  dates := 0;
  for h := 0 to 23 do
    if IsDate(h) or IsDate(IntToStr(h)) then dates := dates + 1;
  PrintLn(dates);                           // expect: 0
  PrintLn(IsNumeric(Unassigned));           // expect: True
  PrintLn(StrComp('ABC', 'abc'));           // expect: -1
  PrintLn(StrComp('abc', 'ABC'));           // expect: 1
  PrintLn(Join(Split('12345', 3), '|'));    // expect: 12|45
  PrintLn(Join(Split('a b c'), Unassigned)); // expect: abc
  PrintLn(CCur(0.1) = 0.1);                 // expect: True
  PrintLn(CCur(0.1) < 0.1);                 // expect: False
  PrintLn(CCur(0.000149) = 0.0001);         // expect: True
end.
