// A small dialog with validation: asks for a tool number and a feed rate and refuses to close
// with OK until both are numbers in range. Run it with: formrun samples/feed_dialog.psc, or open
// it in the main window and choose Run On Button.
uses
  SysUtils, Controls, Forms, StdCtrls, Dialogs;

const
  // A set of buttons travels as a mask, bit n for the button whose constant is n: mbOK alone
  // would be the mask 2, the No button.
  OkOnly = 1 shl mbOK;

var
  Dialog: TForm;
  ToolEdit, FeedEdit: TEdit;
  OkButton, CancelButton: TButton;
  Note: TLabel;

function NewLabel(ACaption: string; ATop: Integer): TLabel;
begin
  Result := TLabel.Create(Dialog);
  Result.Parent := Dialog;
  Result.SetBounds(12, ATop + 4, 90, 17);
  Result.Caption := ACaption;
end;

function NewEdit(AName, AText: string; ATop: Integer): TEdit;
begin
  Result := TEdit.Create(Dialog);
  Result.Parent := Dialog;
  Result.Name := AName;
  Result.SetBounds(110, ATop, 150, 23);
  Result.Text := AText;
end;

function NewButton(AName, ACaption: string; ALeft, AResult: Integer): TButton;
begin
  Result := TButton.Create(Dialog);
  Result.Parent := Dialog;
  Result.Name := AName;
  Result.Caption := ACaption;
  Result.SetBounds(ALeft, 104, 80, 27);
  Result.ModalResult := AResult;
end;

function InRange(AText: string; ALow, AHigh: Double): Boolean;
var
  Value: Double;
begin
  Value := 0;
  Result := TryStrToFloat(AText, Value) and (Value >= ALow) and (Value <= AHigh);
end;

// OK closes the dialog only when both fields hold numbers in range; Cancel always does.
procedure DialogCloseQuery(Sender: TObject; var CanClose: Boolean);
begin
  if Dialog.ModalResult <> mrOk then Exit;
  if not InRange(ToolEdit.Text, 1, 99) then
  begin
    MessageDlg('The tool number must lie between 1 and 99.', mtError, OkOnly, 0);
    CanClose := False;
  end
  else if not InRange(FeedEdit.Text, 1, 20000) then
  begin
    MessageDlg('The feed rate must lie between 1 and 20000 mm/min.', mtError, OkOnly, 0);
    CanClose := False;
  end;
end;

procedure BuildDialog;
begin
  Dialog := TForm.Create(Application);
  Dialog.Name := 'FeedDialog';
  Dialog.Caption := 'Tool and feed';
  Dialog.BorderStyle := bsDialog;
  Dialog.Position := poScreenCenter;
  Dialog.ClientWidth := 276;
  Dialog.ClientHeight := 143;
  NewLabel('Tool number:', 12);
  ToolEdit := NewEdit('ToolEdit', '4', 12);
  NewLabel('Feed (mm/min):', 44);
  FeedEdit := NewEdit('FeedEdit', '1200', 44);
  Note := NewLabel('OK checks both values.', 74);
  Note.Width := 250;
  OkButton := NewButton('OkButton', 'OK', 96, mrOk);
  OkButton.Default := True;
  CancelButton := NewButton('CancelButton', 'Cancel', 184, mrCancel);
  CancelButton.Cancel := True;
  Dialog.OnCloseQuery := 'DialogCloseQuery';
end;

begin
  BuildDialog;
  if Dialog.ShowModal = mrOk then
    ShowMessage('T' + ToolEdit.Text + ' F' + FeedEdit.Text)
  else
    ShowMessage('cancelled');
  Dialog.Free;
end.
