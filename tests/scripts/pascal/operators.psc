// Operators: precedence levels (relational loosest, then additive, multiplicative, "^" and
// "is", unary tightest), left associativity, and the integer operators' rounding.
begin
  PrintLn(1 + 2 * 3);        // expect: 7
  PrintLn((1 + 2) * 3);      // expect: 9
  PrintLn(2 ^ 3 ^ 2);        // expect: 64
  PrintLn(10 - 4 - 3);       // expect: 3
  PrintLn(7 div -2);         // expect: -3
  PrintLn(7 mod -2);         // expect: 1
  PrintLn(-7 div 2);         // expect: -3
  PrintLn(7.5 div 2);        // expect: 4
  PrintLn(7 / 2);            // expect: 3.5
  PrintLn(not (5));          // expect: False
  PrintLn(not (0));          // expect: True
  PrintLn(-(2 + 3) * 2);     // expect: -10
  PrintLn(6 and 3);          // expect: 2
  PrintLn(6 xor 3);          // expect: 5
  PrintLn(1 shl 4);          // expect: 16
  PrintLn(256 shr 4);        // expect: 16
  PrintLn(2 = 2);            // expect: True
  PrintLn(3 <> 3);           // expect: False
  PrintLn('b' > 'a');        // expect: True
  // Relational operators bind loosest: (1 = (1 or 2)) = 2.
  PrintLn(1 = 1 or 2 = 2);   // expect: False
  PrintLn((1 = 1) or (2 = 2)); // expect: True
  PrintLn('ab' + 'cd');      // expect: abcd
end;
// === a unary operator stands only before a name or parentheses
begin
  PrintLn(- 2);
end;
// expect compile error: Syntax error at 2,12
// === an operator followed by a remark is still found
var a, b;
begin
  a := 12; b := 10;
  PrintLn(a and {note} b);   // expect: 8
  PrintLn(a or (*note*) b);  // expect: 14
  PrintLn(a - b);            // expect: 2
  PrintLn(-a * b);           // expect: -120
  PrintLn(a * -b);           // expect: -120
end;
// === a word operator followed by a control character: the grammar reads it as a blank
var a, n;
begin
  a := 7; n := 3;
  PrintLn(a modn);        // expect: 1
  PrintLn(a divn);        // expect: 2
  PrintLn(a shln);        // expect: 56
  PrintLn((a > n) andn);  // expect: 3
end;
