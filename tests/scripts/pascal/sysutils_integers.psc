// SysUtils' integer routines read their argument as a 64-bit integer; the integer operators
// keep the low 32 bits of their result.
uses SysUtils;
var X: Int64;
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
end.
