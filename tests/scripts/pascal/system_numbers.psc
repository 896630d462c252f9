// System library: numbers, dates, arrays and sets, with the fixed US English format settings.
var x, y, m, d, h, n, sec, ms, a, t;
begin
  PrintLn(Round(2.5));                      // expect: 2
  PrintLn(Round(3.5));                      // expect: 4
  PrintLn(Round(-2.5));                     // expect: -2
  PrintLn(Trunc(-2.7));                     // expect: -2
  PrintLn(Int(-2.7));                       // expect: -2
  PrintLn(Frac(-2.75));                     // expect: -0.75
  PrintLn(Abs(-3) + Sqr(2) + Sqrt(9));      // expect: 10
  PrintLn(Ln(1) + Exp(0) + Sin(0) + Cos(0) + ArcTan(0));  // expect: 2
  PrintLn(Odd(-3));                         // expect: True
  x := 5;
  Inc(x);
  Inc(x);
  Dec(x);
  PrintLn(x);                               // expect: 6
  n := Random(10);
  if (n >= 0) and (n < 10) then PrintLn('integer in range');  // expect: integer in range
  n := Random;
  if (n >= 0) and (n < 1) then PrintLn('fraction in range');  // expect: fraction in range

  t := EncodeDate(2024, 3, 5) + EncodeTime(14, 6, 43, 0);
  PrintLn(DateToStr(t));                    // expect: 3/5/2024
  PrintLn(TimeToStr(t));                    // expect: 2:06:43 PM
  PrintLn(DateTimeToStr(t));                // expect: 3/5/2024 2:06:43 PM
  PrintLn(FormatDateTime('yyyy-mm-dd hh:nn:ss dddd', t));  // expect: 2024-03-05 14:06:43 Tuesday
  DecodeDate(t, y, m, d);
  PrintLn(Format('%d %d %d', [y, m, d]));   // expect: 2024 3 5
  DecodeTime(t, h, n, sec, ms);
  PrintLn(Format('%d:%d:%d.%d', [h, n, sec, ms]));  // expect: 14:6:43.0
  PrintLn(DayOfWeek(t));                    // expect: 3
  PrintLn(DateToStr(IncMonth(EncodeDate(2024, 1, 31), 1)));   // expect: 2/29/2024
  PrintLn(DateToStr(IncMonth(EncodeDate(2023, 3, 31), -1)));  // expect: 2/28/2023
  PrintLn(DateToStr(IncMonth(EncodeDate(2024, 12, 31), 2)));  // expect: 2/28/2025
  PrintLn(IsLeapYear(1900));                // expect: False
  PrintLn(DateToStr(StrToDate('12/31/1999')));               // expect: 12/31/1999
  PrintLn(TimeToStr(StrToTime('14:30')));   // expect: 2:30:00 PM
  PrintLn(Frac(Date) = 0);                  // expect: True

  a := VarArrayCreate([1, 3], 12);
  PrintLn(Low(a));                          // expect: 1
  PrintLn(High(a));                         // expect: 3
  a := VarArrayCreate([0, 1, 5, 9], 12);
  PrintLn(VarArrayHighBound(a, 2));         // expect: 9
  PrintLn(VarArrayLowBound(a, 2));          // expect: 5
  PrintLn(SetOf([0, 3]));                   // expect: 9
end.
// === an invalid date
begin
  EncodeDate(2023, 2, 29);
end.
// expect runtime error: Invalid argument to date encode
// === Inc needs a variable
begin
  Inc(5);
end.
// expect compile error: Method 'Inc' expects variable reference at 2,7
// === DecodeDate needs variables for its parts
var y, m;
begin
  DecodeDate(Now, y, m, 1 + 1);
end.
// expect compile error: Method 'DecodeDate' expects variable reference at 3,25
// === Random takes its range or none, and no more
begin
  Random(1, 2);
end.
// expect compile error: Too many parameters for method 'Random'. Expected 1 parameters at 2,15
// === the square root of a negative number
begin
  Sqrt(-1);
end.
// expect runtime error: Invalid floating point operation
// === VarArrayCreate wants its bounds in a vector
begin
  VarArrayCreate(5, 12);
end.
// expect runtime error: Invalid array dimension
