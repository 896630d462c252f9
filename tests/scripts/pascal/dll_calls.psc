// Functions of the C library and libm, declared external. Every calling-convention keyword is
// accepted; they all mean the platform's C convention.
// args: --allow-dll-calls
function strlen(s: PAnsiChar): Integer; cdecl; external 'libc.so.6';
function cos(x: Double): Double; stdcall; external 'libm.so.6';
function Power(x, y: Double): Double; external 'libm.so.6' name 'pow';
function getpid: Integer; safecall; external 'libc.so.6';
function abs(n: Integer): Integer; pascal; external 'libc.so.6';
function labs(n: Int64): Int64; register; external 'libc.so.6';
var F, line;
begin
  PrintLn(strlen('hello'));                   // expect: 5
  PrintLn(strlen('grüß'));                    // expect: 6
  PrintLn(cos(0));                            // expect: 1
  PrintLn(FormatFloat('0.000000', cos(1)));   // expect: 0.540302
  PrintLn(Power(2, 10));                      // expect: 1024
  PrintLn(abs(-7));                           // expect: 7
  PrintLn(labs(-5000000000));                 // expect: 5000000000
  // The process's own number, as the system shows it.
  AssignFile(F, '/proc/self/stat');
  Reset(F);
  line := ReadLn(F);
  CloseFile(F);
  PrintLn(Copy(line, 1, Pos(' ', line) - 1) = IntToStr(getpid));   // expect: True
end;

// === without --allow-dll-calls the call fails before reaching the library
function strlen(s: PAnsiChar): Integer; cdecl; external 'libc.so.6';
begin
  strlen('x');
end;
// expect runtime error: Cannot call external function "strlen". DLL calls not allowed in scripter.

// === a Windows library is not found
// args: --allow-dll-calls
function GetTickCount: Integer; stdcall; external 'kernel32.dll';
begin
  GetTickCount;
end;
// expect runtime error: Cannot load library kernel32.dll

// === SafeLoadLibrary loads as LoadLibrary does: a module handle FreeLibrary takes, 0 for none
// args: --allow-dll-calls
uses SysUtils, Windows;
var H;
begin
  H := SafeLoadLibrary('libm.so.6');
  PrintLn(H <> 0);                              // expect: True
  PrintLn(FreeLibrary(H));                      // expect: True
  PrintLn(SafeLoadLibrary('no-such-library.so', 0));  // expect: 0
end.

// === without --allow-dll-calls SafeLoadLibrary loads nothing
uses SysUtils;
begin
  SafeLoadLibrary('libm.so.6');
end.
// expect runtime error: Cannot call external function "SafeLoadLibrary". DLL calls not allowed in scripter.
