{$FORM TNotesForm, notes.sfm}
procedure AddButtonClick(Sender: TObject);
var
  Zero: Integer;
begin
  Zero := 0;
  PrintLn(IntToStr(1 div Zero));
end;

var
  F: TNotesForm;
begin
  F := TNotesForm.Create(Application);
  F.Show;
end.
