// System library: the floating-point control word, the process's variables and what the runner
// does with them.
uses System;
var x;
begin
  Set8087CW($133F);
  PrintLn(Ln(0));                           // expect: -INF
  PrintLn(Sqrt(-1));                        // expect: NAN
  PrintLn(Exp(1000));                       // expect: INF
  x := 0.0;
  PrintLn(1.5 / x);                         // expect: INF
  PrintLn(-1.5 / x);                        // expect: -INF
  PrintLn(x / x);                           // expect: NAN
  PrintLn(1e300 * 1e300);                   // expect: INF
  PrintLn(Get8087CW = $133F);               // expect: True
  PrintLn(Default8087CW = $133F);           // expect: True
end.
// === only the masked exception gives its IEEE result
uses System;
var x;
begin
  Set8087CW($1336);                         // division by zero masked, invalid operation not
  x := 0.0;
  PrintLn(1 / x);                           // expect: INF
  PrintLn(Ln(0));                           // expect: -INF
  PrintLn(Sqrt(-1));
end.
// expect runtime error: Invalid floating point operation
// === overflow unmasked by default
uses System;
begin
  PrintLn(Get8087CW = $1332);               // expect: True
  PrintLn(Exp(1000));
end.
// expect runtime error: Floating point overflow
// === a terminal runner is a console program
uses System;
begin
  PrintLn(IsConsole);                       // expect: True
end.
// === the script's exit code is the runner's
uses System;
begin
  ExitCode := 7;
  PrintLn(ExitCode);                        // expect: 7
end.
// expect exit: 7
// === an error's exit code wins over the script's
uses System;
var i;
begin
  ExitCode := 7;
  i := 0;
  i := 1 div i;
end.
// expect runtime error: Division by zero
// === text files written after the style is LF end lines with LF
uses System, SysUtils, Classes;
var F, S;
begin
  AssignFile(F, 'crlf.txt');
  Rewrite(F);
  WriteLn(F, 'ab');
  CloseFile(F);
  DefaultTextLineBreakStyle := tlbsLF;
  AssignFile(F, 'lf.txt');
  Rewrite(F);
  WriteLn(F, 'ab');
  WriteLn(F);
  CloseFile(F);
  S := TFileStream.Create('crlf.txt', fmOpenRead);
  PrintLn(S.Size);                          // expect: 4
  S.Free;
  S := TFileStream.Create('lf.txt', fmOpenRead);
  PrintLn(S.Size);                          // expect: 4
  S.Free;
end.
// === SetCodePage converts the text or relabels its bytes
uses System;
var S;
begin
  S := 'Größe €';
  SetCodePage(S, 1252, True);
  PrintLn(S);                               // expect: Größe €
  SetCodePage(S, 28591);
  PrintLn(S);                               // expect: Größe ?
  S := 'ü';
  SetCodePage(S, 1252, False);
  PrintLn(S);                               // expect: Ã¼
end.
// === the multi-byte conversion code page is the one a relabelling reads the bytes in
uses System;
var S;
begin
  SetMultiByteConversionCodePage(1252);
  PrintLn(DefaultSystemCodePage);           // expect: 1252
  S := 'ü';
  SetCodePage(S, 28591, False);
  PrintLn(S);                               // expect: ü
  SetMultiByteConversionCodePage(65001);    // the later scripts' code page
end.
