// Variables, constants and names: globals and locals, constants stored when the code runs,
// redeclarations, and the messages of names that resolve to nothing.
const Greeting = 'hi';
var g: Integer;

procedure Show;
const Local = 2;
var g;
begin
  g := Local * 10;
  PrintLn(g);
end;

begin
  g := 1;
  Show;                  // expect: 20
  PrintLn(g);            // expect: 1
  PrintLn(Greeting);     // expect: hi
end;
// === an undeclared name read
var a;
begin
  a := b;
end;
// expect compile error: Unknown identifier or variable is not declared: 'b' at 3,9
// === an undeclared name written, with Option Explicit
begin
  x := 1;
end;
// expect compile error: Unknown identifier or variable is not declared: 'x' at 2,5
// === an undeclared name written is a local without Option Explicit; read it is not
// args: --no-explicit
procedure P;
begin
  y := 2;
  PrintLn(y);
end;
begin
  x := 1;
  P;
  PrintLn(x);
end;
// expect: 2
// expect: 1
// === an unknown routine
begin
  Nowhere(1);
end;
// expect compile error: Unknown method or routine: 'Nowhere' at 2,13
// === a member of something that is no object
var a;
procedure P; begin end;
begin
  a := P.Member;
end;
// expect compile error: Object required to access member: 'Member' at 4,16
// === a member method of something that is no object
procedure P; begin end;
begin
  P.Method(1);
end;
// expect compile error: Object required to access member method: 'Method' at 3,14
// === storing into a constant
const N = 5;
begin
  N := 3;
end;
// expect compile error: Cannot assign a value to constant 'N' at 3,5
// === a global declared twice
var a, a;
begin end;
// expect compile error: Redeclaration of global identifier 'a' at 1,9
// === a local declared twice
procedure P(a);
var a;
begin end;
begin end;
// expect compile error: Redeclaration of identifier 'a' at 2,6
// === a reserved word is no name ...
var begin;
begin end;
// expect compile error: Syntax error at 1,10
// === ... but may be a member after a dot (bound late, so it fails when it runs on nothing)
var o;
begin
  o.End := 1;
end;
// expect runtime error: End
// === program, uses and imports end with a word end, so these are plain names
// args: --no-explicit
usesCount := 1;
programName := 'p';
importsDone := True;
PrintLn(usesCount);
// expect: 1
