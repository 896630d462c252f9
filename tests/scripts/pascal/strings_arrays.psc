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
// === appends and element stores leave the values that share the old text or elements alone
procedure Check(var r);
var s, t, n, a, b, i;
begin
  s := 'ab';
  t := s;
  s := s + 'c';
  s := s + 'd';
  PrintLn(s + ' ' + t);          // expect: abcd ab
  n := 1;
  n := n + '2';
  PrintLn(n);                    // expect: 3
  r := r + 'z';
  for i := 1 to 3 do s := s + '!';
  PrintLn(s);                    // expect: abcd!!!
  a := [1, 2, 3];
  b := a;
  a[0] := 9;
  a['1'] := 8;
  PrintLn(a);                    // expect: [9, 8, 3]
  PrintLn(b);                    // expect: [1, 2, 3]
  PrintLn(a[2] + a['0']);        // expect: 12
  i := 2;
  a[i] := a[i] + 1;
  b[i] := i;
  PrintLn(a[i] + b[i]);          // expect: 6
  a[1] := a;
  PrintLn(a);                    // expect: [9, [9, 8, 4], 4]
end;

var q;
begin
  q := 'y';
  Check(q);
  PrintLn(q);                    // expect: yz
end;
// === a store past the end of a local array
procedure Run;
var a: array [2];
begin
  a[3] := 1;
end;

begin
  Run;
end;
// expect runtime error: Variant or safe array index out of bounds
