// Strings by character, arrays declared with a size, array values, and arrays of arrays.
var s, a, m, b: array [2];
var t: array [0..3] of Integer;
begin
  s := 'abc';
  PrintLn(s[2]);                 // expect: b
  PrintLn(s[5]);                 // expect:
  s[2] := 'xy';
  PrintLn(s);                    // expect: axyc
  a := [10, 20, 30];
  PrintLn(a[0] + a[2]);          // expect: 40
  a[1] := 'mid';
  PrintLn(a);                    // expect: [10, mid, 30]
  // An array declaration makes an array with indexes 0 to the size.
  b[2] := 'last';
  PrintLn(b);                    // expect: [, , last]
  t[3] := 3;
  PrintLn(t);                    // expect: [, , , 3]
  m := [[1, 2], [3, 4]];
  PrintLn(m[1][0]);              // expect: 3
  m[1][0] := 'x';
  PrintLn(m);                    // expect: [[1, 2], [x, 4]]
end;
// === two indexes on a string
var s;
begin
  s := 'abc';
  PrintLn(s[1, 2]);
end;
// expect runtime error: String variable has only one dimension
// === indexing a number
var n;
begin
  n := 5;
  PrintLn(n[1]);
end;
// expect runtime error: Variable is not an array
