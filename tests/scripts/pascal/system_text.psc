// System library: text routines, conversions and Format.
var s, n;
begin
  PrintLn(UpperCase('abc é'));              // expect: ABC é
  PrintLn(AnsiUpperCase('abc é'));          // expect: ABC É
  PrintLn(LowerCase('ÀBC'));                // expect: Àbc
  PrintLn(AnsiCompareStr('a', 'b') < 0);    // expect: True
  PrintLn(CompareText('abc', 'ABC'));       // expect: 0
  PrintLn('[' + Trim(Chr(9) + ' x y  ') + ']');  // expect: [x y]
  PrintLn(IsValidIdent('_a1'));             // expect: True
  PrintLn(IsValidIdent('a.b'));             // expect: False
  PrintLn(Copy('abcdef', 3));               // expect: cdef
  PrintLn(Copy('abc', 0, 2));               // expect: ab
  PrintLn('[' + Copy('abc', 5, 2) + ']');   // expect: []
  PrintLn(Copy('abc', 2, 100));             // expect: bc
  PrintLn(Pos('cd', 'abcdcd'));             // expect: 3
  PrintLn(Pos('x', 'abc'));                 // expect: 0
  s := 'abcdef';
  Delete(s, 2, 3);
  PrintLn(s);                               // expect: aef
  Insert('XY', s, 2);
  PrintLn(s);                               // expect: aXYef
  PrintLn(Length(s));                       // expect: 5
  PrintLn(Length([1, 2, 3]));               // expect: 3
  PrintLn(Ord(''));                         // expect: 0
  PrintLn(Ord('A'));                        // expect: 65
  PrintLn(Ord(True));                       // expect: 1
  PrintLn(Chr(66));                         // expect: B
  PrintLn(IntToStr(-42));                   // expect: -42
  PrintLn(IntToHex(255, 4));                // expect: 00FF
  PrintLn(IntToHex(-1, 2));                 // expect: FFFFFFFF
  PrintLn(IntToHex(3000000000 * 4, 1));     // expect: 2CB417800
  PrintLn(IntToStr(3000000000));            // expect: 3000000000
  PrintLn(StrToInt('$FF'));                 // expect: 255
  PrintLn(StrToInt(' -12'));                // expect: -12
  PrintLn(StrToIntDef('x', 7));             // expect: 7
  PrintLn(StrToIntDef('0x10', 7));          // expect: 16
  PrintLn(FloatToStr(0.1 + 0.2));           // expect: 0.3
  PrintLn(FormatFloat('#,##0.00', 1234.5)); // expect: 1,234.50
  PrintLn(StrToFloat('2.5') * 2);           // expect: 5
  PrintLn(Format('%d-%s', [1, 'x']));       // expect: 1-x
  PrintLn(Format('%.2f|%5s|%x|%m', [2.5, 'ab', 255, 3.5]));  // expect: 2.50|   ab|FF|$3.50
  n := Null;
  PrintLn(VarIsNull(n));                    // expect: True
  PrintLn('[' + VarToStr(n) + ']');         // expect: []
end.
// === StrToInt of text that is no number
begin
  StrToInt('12a');
end.
// expect runtime error: '12a' is not a valid integer value
// === Format wants a variant vector as its second argument
begin
  Format('%d', 1);
end.
// expect runtime error: Format function expects second argument as a variant vector
// === Format refuses an argument it cannot format
begin
  Format('%s', [Null]);
end.
// expect runtime error: Illegal argument to Format function
// === a Format specifier that does not fit its argument
begin
  Format('%d', ['x']);
end.
// expect runtime error: Format '%d' invalid or incompatible with argument
// === Delete needs a variable to write back
begin
  Delete('abc', 1, 1);
end.
// expect compile error: Method 'Delete' expects variable reference at 2,10
