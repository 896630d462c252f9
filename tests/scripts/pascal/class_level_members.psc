// Properties of a binding class whose getters read no object are read through the class, as
// through any instance; the others still need an object.

// === the shared encodings through the class are those through an instance
uses SysUtils;
var E: TEncoding;
begin
  E := TEncoding.GetEncoding(1200);
  PrintLn(TEncoding.UTF8 = E.UTF8);                          // expect: True
  PrintLn(TEncoding.UTF8 = TEncoding.Default);               // expect: False
  PrintLn(TEncoding.IsStandardEncoding(TEncoding.ASCII));    // expect: True
  PrintLn(TEncoding.Unicode.GetByteCount('ab'));             // expect: 4
  PrintLn(TEncoding.BigEndianUnicode.GetByteCount('ab'));    // expect: 4
  PrintLn(TEncoding.UTF7.GetByteCount('a+'));                // expect: 3
  PrintLn(TEncoding.UTF7.GetByteCount('a' + #233));          // expect: 6
  PrintLn(TUTF8Encoding.UTF8 = TEncoding.UTF8);              // expect: True
  E.Free;
end.

// === a string stream's encoding is the platform's ANSI one, shared and not the UTF-8 one
uses SysUtils, Classes;
var S: TStringStream;
begin
  S := TStringStream.Create;
  PrintLn(S.Encoding = TEncoding.Default);                   // expect: True
  PrintLn(S.Encoding = TEncoding.UTF8);                      // expect: False
  PrintLn(TEncoding.IsStandardEncoding(S.Encoding));         // expect: True
  S.Free;
end.

// === a thread's class-wide facts through the class
uses Classes;
begin
  PrintLn(TThread.ProcessorCount > 0);                       // expect: True
  PrintLn(TThread.IsSingleProcessor = (TThread.ProcessorCount = 1)); // expect: True
end.

// === a property that reads its object is no member of the class
uses SysUtils;
begin
  PrintLn(TEncoding.IsSingleByte);
end.
// expect compile error: Unknown member identifier: 'IsSingleByte' at 3,34
