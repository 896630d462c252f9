// with needs an object of a known class.
var o;
begin
  with o do PrintLn(1);
end;
// expect compile error: Undefined class in "with" clause. \nCast the expression to a known class or use a variable that was declared with a defined class at 4,9
// === a value that is no object
function F; begin end;
begin
  with F do PrintLn(1);
end;
// expect compile error: Object required in "with" clause at 3,9
