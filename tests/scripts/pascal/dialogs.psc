// Dialogs go through the machine: the script runner shows messages on standard output and takes
// the answers of input boxes and message boxes with a choice from its answers file.
uses VBScript;
var s, ok;
begin
  ShowMessage('hello');                     // expect: hello
  s := 'old';
  ok := InputQuery('Caption', 'Prompt', s); // input: typed
  PrintLn(ok);                              // expect: True
  PrintLn(s);                               // expect: typed
  PrintLn(InputBox('Prompt', 'Caption', 'default'));  // input: boxed
  // expect: boxed
  PrintLn(MsgBox('Saved'));                 // expect: Saved
  // expect: 1
  PrintLn(MsgBox('Go on?', vbYesNo));       // input: No
  // expect: Go on?
  // expect: 7
  PrintLn(MsgBox('Save?', vbYesNoCancel + vbDefaultButton3, 'Title'));  // input:
  // expect: Save?
  // expect: 2
  ok := InputQuery('Caption', 'Prompt', s);
  PrintLn(ok);                              // expect: False
  PrintLn('[' + s + ']');                   // expect: []
  PrintLn('[' + InputBox('Prompt', 'Caption', 'default') + ']');  // expect: []
end.
