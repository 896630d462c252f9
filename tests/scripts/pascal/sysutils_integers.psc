// SysUtils' integer routines read their argument as a 64-bit integer; the integer operators,
// Inc and Dec keep the low 32 bits of their result, and not is logical.
uses SysUtils;
var X: Int64; Y: Integer;
begin
  PrintLn(IntToStr(3000000000));            // expect: 3000000000
  PrintLn(IntToStr(-5000000000));           // expect: -5000000000
  PrintLn(IntToHex(3000000000 * 4, 1));     // expect: 2CB417800
  PrintLn(IntToHex(-1, 4));                 // expect: FFFFFFFF
  PrintLn(IntToHex(255, 4));                // expect: 00FF
  X := 30000000000;
  PrintLn(X div 2);                         // expect: 2115098112
  PrintLn(X shr 1);                         // expect: 2115098112
  PrintLn(1 shl 40);                        // expect: 0
  PrintLn(X mod 7);                         // expect: 5
  PrintLn(X and -1);                        // expect: -64771072
  PrintLn(X or 0);                          // expect: -64771072
  PrintLn(X xor 0);                         // expect: -64771072
  Y := 5;
  PrintLn(not Y);                           // expect: False
  Y := 0;
  PrintLn(not Y);                           // expect: True
  X := 2147483647;
  Inc(X);
  PrintLn(X);                               // expect: -2147483648
  Dec(X);
  PrintLn(X);                               // expect: 2147483647
end.
