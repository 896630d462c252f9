{$FORM TNotesForm, notes.sfm}
uses
  Classes;

procedure AddButtonClick(Sender: TObject);
begin
  ListBox1.Items.Add(Edit1.Text);
  PrintLn('added ' + Edit1.Text);
end;

var
  F: TNotesForm;
begin
  F := TNotesForm.Create(Application);
  F.Show;
end.
