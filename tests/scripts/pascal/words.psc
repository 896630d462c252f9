// Statement words and constant names: exit, break, continue, abort, nothing; True, False,
// Null, Unassigned, nil. A declared name of the same spelling takes precedence.
begin
  NOTHING;
  PrintLn(nil);             // expect: 0
  PrintLn(Unassigned);      // expect:
  PrintLn(Null);            // expect:
  PrintLn('before abort');  // expect: before abort
  abort;
  PrintLn('not reached');
end;
// === a routine named like a word is called instead
procedure Abort;
begin
  PrintLn('own abort');
end;
var nil;
begin
  Abort;                    // expect: own abort
  nil := 'a variable';
  PrintLn(nil);             // expect: a variable
end;
