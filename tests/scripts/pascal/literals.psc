// Literals: quoted parts and character codes in one string, hexadecimal of up to eight digits
// as 32 bits and of more (leading zeros counted) as 64, integers beyond the signed 64-bit range
// read as unsigned, reals with "." and exponent.
begin
  PrintLn('it''s'#65#$42);          // expect: it'sAB
  PrintLn(#$41#66);                 // expect: AB
  PrintLn('');                      // expect:
  PrintLn('{not a remark}');        // expect: {not a remark}
  PrintLn('a'{r} + 'b'(*s*) + '');  // expect: ab
  PrintLn($FFFFFFFF);               // expect: -1
  PrintLn($10);                     // expect: 16
  PrintLn($7fffffff);               // expect: 2147483647
  PrintLn($123456789);              // expect: 4886718345
  PrintLn($FFFFFFFFFFFFFFFF);       // expect: -1
  PrintLn($7FFFFFFFFFFFFFFF);       // expect: 9223372036854775807
  PrintLn($100000000);              // expect: 4294967296
  PrintLn($0000000000000000FF);     // expect: 255
  PrintLn($00000000FFFFFFFF);       // expect: 4294967295
  PrintLn($00000000FFFFFFFF + 1);   // expect: 4294967296
  PrintLn($FFFFFFFF + 1);           // expect: 0
  PrintLn($000000001);              // expect: 1
  PrintLn(9223372036854775807);     // expect: 9223372036854775807
  PrintLn(9223372036854775808);     // expect: 9223372036854775808
  PrintLn(18446744073709551615);    // expect: 18446744073709551615
  PrintLn(-9223372036854775808);    // expect: -9223372036854775808
  PrintLn(1.5e2);                   // expect: 150
  PrintLn(2.5);                     // expect: 2.5
  PrintLn(1e-999);                  // expect: 0
  PrintLn([1, 'two', 3.5]);         // expect: [1, two, 3.5]
  PrintLn(True);                    // expect: True
  PrintLn(nil);                     // expect: 0
end;
// === a real out of range is a compile error at the literal
var x;
begin
  x := 1 +
    1e999;
end;
// expect compile error: Invalid number "1e999" at 4,5
// === an integer beyond 64 bits
begin
  PrintLn(18446744073709551616);
end;
// expect compile error: Invalid number "18446744073709551616" at 2,11
// === a negative integer beyond 64 bits
begin
  PrintLn(-9223372036854775809);
end;
// expect compile error: Invalid number "-9223372036854775809" at 2,11
// === a hexadecimal literal beyond 64 bits
begin
  PrintLn($10000000000000000);
end;
// expect compile error: Invalid number "$10000000000000000" at 2,11
