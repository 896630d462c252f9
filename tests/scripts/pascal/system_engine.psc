// System library: script errors and the last exception, objects, automation objects.
var e, o;
begin
  PrintLn('[' + LastExceptionMessage + ']');  // expect: []
  try
    Raise('boom');
  except
    PrintLn(LastExceptionMessage);          // expect: boom
  end;
  try
    StrToInt('x');
  except
    PrintLn(LastExceptionClassName);        // expect: EConvertError
  end;
  o := TObject.Create;
  PrintLn(Assigned(o));                     // expect: True
  o.Free;
  PrintLn(Assigned(Machine));               // expect: True
  PrintLn(Assigned(Scripter));              // expect: True
  PrintLn(Assigned(nil));                   // expect: False
end.
// === Raise ends the script with its own text
begin
  Raise('stop here');
end.
// expect runtime error: stop here
// === an automation object nobody registered
begin
  CreateOleObject('No.Such.Object');
end.
// expect runtime error: Automation object "No.Such.Object" is not available
// === freeing the running machine is refused
begin
  Machine.Free;
end.
// expect runtime error: An object of class TConsoleMachine cannot be freed by a script
