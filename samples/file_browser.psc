// A file browser: a list view shows a folder's entries with their sizes; a double click or Enter
// on a folder opens it, Up goes to the parent folder, Enter in the path field goes there. The folder
// to start in comes from the environment variable ORVANTIS_BROWSE, else the current folder.
// Run it with: formrun samples/file_browser.psc, or from the main window with Run On Button.
uses
  SysUtils, Forms, StdCtrls, ComCtrls;

var
  Browser: TForm;
  PathEdit: TEdit;
  UpButton: TButton;
  Files: TListView;
  Folder: string;

procedure AddColumn(ACaption: string; AWidth: Integer);
var
  Column: TListColumn;
begin
  Column := Files.Columns.Add;
  Column.Caption := ACaption;
  Column.Width := AWidth;
end;

procedure ListFolder(APath: string);
var
  Rec, Found: Integer;
  Item: TListItem;
begin
  Folder := ExcludeTrailingPathDelimiter(APath);
  PathEdit.Text := Folder;
  Files.Items.BeginUpdate;
  Files.Items.Clear;
  Rec := 0;
  Found := FindFirst(IncludeTrailingPathDelimiter(Folder) + '*', faAnyFile, Rec);
  while Found = 0 do
  begin
    if (Rec.Name <> '.') and (Rec.Name <> '..') then
    begin
      Item := Files.Items.Add;
      Item.Caption := Rec.Name;
      if (Rec.Attr and faDirectory) <> 0 then
      begin
        Item.SubItems.Add('');
        Item.SubItems.Add('folder');
      end
      else
      begin
        // Size is a 64-bit value: files over 4 GiB show their whole size.
        Item.SubItems.Add(Rec.Size);
        Item.SubItems.Add('file');
      end;
    end;
    Found := FindNext(Rec);
  end;
  FindClose(Rec);
  Files.AlphaSort;
  Files.Items.EndUpdate;
  Browser.Caption := 'Files - ' + IntToStr(Files.Items.Count) + ' entries';
end;

procedure OpenSelected;
var
  Item: TListItem;
begin
  Item := Files.Selected;
  if Item = nil then Exit;
  if Item.SubItems.Strings[1] = 'folder' then
    ListFolder(IncludeTrailingPathDelimiter(Folder) + Item.Caption);
end;

procedure FilesDblClick(Sender: TObject);
begin
  OpenSelected;
end;

procedure FilesKeyDown(Sender: TObject; var Key: Word; Shift: TShiftState);
begin
  if Key = 13 then
  begin
    OpenSelected;
    Key := 0;
  end;
end;

procedure UpClick(Sender: TObject);
begin
  ListFolder(ExtractFileDir(Folder));
end;

procedure PathKeyPress(Sender: TObject; var Key: Char);
begin
  if Key = #13 then
  begin
    if DirectoryExists(PathEdit.Text) then ListFolder(PathEdit.Text);
    Key := #0;
  end;
end;

begin
  // The window of an earlier run, shown or closed, makes way for the new one.
  if Application.FindComponent('Browser') <> nil then
    Application.FindComponent('Browser').Free;
  Browser := TForm.Create(Application);
  Browser.Name := 'Browser';
  Browser.SetBounds(100, 100, 460, 320);
  PathEdit := TEdit.Create(Browser);
  PathEdit.Name := 'PathEdit';
  PathEdit.Parent := Browser;
  PathEdit.SetBounds(8, 8, 360, 23);
  PathEdit.OnKeyPress := 'PathKeyPress';
  UpButton := TButton.Create(Browser);
  UpButton.Name := 'UpButton';
  UpButton.Parent := Browser;
  UpButton.SetBounds(376, 6, 68, 27);
  UpButton.Caption := 'Up';
  UpButton.OnClick := 'UpClick';
  Files := TListView.Create(Browser);
  Files.Name := 'Files';
  Files.Parent := Browser;
  Files.SetBounds(8, 40, 436, 240);
  Files.ViewStyle := vsReport;
  Files.RowSelect := True;
  Files.ReadOnly := True;
  AddColumn('Name', 200);
  AddColumn('Size', 110);
  AddColumn('Kind', 100);
  Files.OnDblClick := 'FilesDblClick';
  Files.OnKeyDown := 'FilesKeyDown';
  Folder := GetEnvironmentVariable('ORVANTIS_BROWSE');
  if Folder = '' then Folder := GetCurrentDir;
  ListFolder(Folder);
  Browser.Show;
end.
