// try/except and try/finally: the except part sees the error through LastExceptionMessage and
// execution goes on after the statement; finally parts run on every way out.
var log;

procedure Leave;
begin
  try
    exit;
  finally
    PrintLn('finally on exit');
  end;
  PrintLn('not reached');
end;

function Safe(a, b);
begin
  try
    Result := a div b;
  except
    Result := 'failed: ' + LastExceptionMessage;
  end;
end;

var i;
begin
  PrintLn(Safe(7, 2));          // expect: 3
  PrintLn(Safe(7, 0));          // expect: failed: Division by zero
  Leave;                        // expect: finally on exit
  try
    PrintLn('body');            // expect: body
  finally
    PrintLn('cleanup');         // expect: cleanup
  end;
  for i := 1 to 3 do
    try
      if i = 2 then break;
      Print(i);
    finally
      Print('f');
    end;
  PrintLn('');                  // expect: 1ff
  try
    try
      i := 1 div 0;
    finally
      PrintLn('inner finally'); // expect: inner finally
    end;
  except
    PrintLn('outer except');    // expect: outer except
  end;
  try
  except
  end;
  i := 1 div 0;
  PrintLn('not reached');
end;
// expect runtime error: Division by zero
