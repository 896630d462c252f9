// Routines: value and var parameters, functions and Result, recursion, forward declarations,
// exit, and calls as statements.
program Routines;

function Fib(n: Integer): Integer;
begin
  if n < 2 then Result := n else Result := Fib(n - 1) + Fib(n - 2);
end;

procedure Swap(var a, b);
var t;
begin
  t := a;
  a := b;
  b := t;
end;

procedure Bump(var n; by);
begin
  n := n + by;
  by := 0;
end;

function Later(x): Integer; forward;

procedure CallsLater;
begin
  PrintLn(Later(4));
end;

function Later(x): Integer;
begin
  Result := x * 10;
  exit;
  Result := 0;
end;

function NoResult;
begin
end;

procedure Early(n);
begin
  if n > 1 then exit;
  PrintLn('small');
end;

var x, y, amount;
begin
  PrintLn(Fib(15));         // expect: 610
  x := 1; y := 'two';
  Swap(x, y);
  Print(x); PrintLn(y);     // expect: two1
  amount := 5;
  Bump(y, amount);
  PrintLn(y);               // expect: 6
  PrintLn(amount);          // expect: 5
  CallsLater;               // expect: 40
  Later(1);
  PrintLn(NoResult);        // expect:
  Early(1);                 // expect: small
  Early(2);
  Fib(3)
end.
// === optional semicolons: the last statement of a block needs none, nor does "end"
procedure P(a) begin PrintLn(a) end
begin
  P(1); P(2)
end
// expect: 1
// expect: 2
// === the main block may be statements without begin and end; it is a function
PrintLn('bare');
Result := 42;
// expect: bare
// expect: 42
// === exit in the main block still returns Result
Result := 'kept';
exit;
Result := 'lost';
// expect: kept
// === by-reference arguments want a variable
procedure P(var a); begin end;
begin
  P(1 + 2);
end;
// expect compile error: Subroutine 'P' expects variable reference at 3,5
// === too few arguments
procedure P(a, b); begin end;
begin
  P(1);
end;
// expect compile error: Not enough actual parameters for subroutine 'P'. Expected 2 parameters at 3,7
// === too many arguments
procedure P(a); begin end;
begin
  P(1, 2);
end;
// expect compile error: Too many parameters for subroutine 'P'. Expected 1 parameters at 3,10
// === a second forward declaration
procedure P; forward;
procedure P; forward;
begin end;
// expect compile error: Illegal redeclaration of routine 'P' at 2,12
// === a second implementation
procedure P; begin end;
procedure P; begin end;
begin end;
// expect compile error: Illegal reimplementation of routine 'P'.\nUse forward clause for prototyping at 2,12
// === an implementation whose parameter is named differently
procedure P(a, b); forward;
procedure P(a, c); begin end;
begin end;
// expect compile error: Implementation of routine 'P' differs from previous declaration at 2,17
// === an implementation whose parameter lost its var
procedure P(var a); forward;
procedure P(a); begin end;
begin end;
// expect compile error: Implementation of routine 'P' differs from previous declaration at 2,14
// === an implementation with another number of parameters
procedure P(a); forward;
procedure P(a, b); begin end;
begin end;
// expect compile error: Implementation of routine 'P' differs from previous declaration at 2,18
// === a forward declaration that is never implemented
procedure P; forward;
begin
  P;
end;
// expect compile error: Unknown method ou subroutine: 'P' at 3,4
// === a routine called with indexes
function F; begin end;
begin
  F[1];
end;
// expect compile error: Call indexation as an array is not supported at 3,7
// === assigning to a routine call
function F; begin end;
begin
  F() := 1;
end;
// expect compile error: Assign to routine 'F' is not allowed at 3,7
// === a variable called as a routine
var v;
begin
  v;
end;
// expect compile error: Variable 'v' cannot be called as a function or routine at 3,4
// === there is no empty statement
begin
  if True then;
end;
// expect compile error: Syntax error at 2,15
