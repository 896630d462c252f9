// A file browser: lists a folder's entries with their sizes in a grid; a double click on a
// folder opens it, Up goes to the parent folder. The folder to start in comes from the
// environment variable ORVANTIS_BROWSE, else the current folder.
// Run it with: formrun samples/file_browser.psc
uses
  SysUtils, Forms, StdCtrls, Grids;

var
  Browser: TForm;
  PathEdit: TEdit;
  UpButton: TButton;
  Grid: TStringGrid;
  Folder: string;
  SelectedRow: Integer;

procedure ListFolder(APath: string);
var
  Rec, Found, Row: Integer;
begin
  Folder := ExcludeTrailingPathDelimiter(APath);
  PathEdit.Text := Folder;
  Grid.RowCount := 2;
  Grid.Cells[0, 1] := '';
  Grid.Cells[1, 1] := '';
  Grid.Cells[2, 1] := '';
  Row := 0;
  Rec := 0;
  Found := FindFirst(IncludeTrailingPathDelimiter(Folder) + '*', faAnyFile, Rec);
  while Found = 0 do
  begin
    if (Rec.Name <> '.') and (Rec.Name <> '..') then
    begin
      Row := Row + 1;
      if Row >= Grid.RowCount then Grid.RowCount := Row + 1;
      Grid.Cells[0, Row] := Rec.Name;
      if (Rec.Attr and faDirectory) <> 0 then
      begin
        Grid.Cells[1, Row] := '';
        Grid.Cells[2, Row] := 'folder';
      end
      else
      begin
        // Size is a 64-bit value: files over 4 GiB show their whole size.
        Grid.Cells[1, Row] := Rec.Size;
        Grid.Cells[2, Row] := 'file';
      end;
    end;
    Found := FindNext(Rec);
  end;
  FindClose(Rec);
  Browser.Caption := 'Files - ' + IntToStr(Row) + ' entries';
end;

procedure GridSelectCell(Sender: TObject; ACol, ARow: Integer; var CanSelect: Boolean);
begin
  SelectedRow := ARow;
end;

procedure GridDblClick(Sender: TObject);
begin
  if Grid.Cells[2, SelectedRow] = 'folder' then
    ListFolder(IncludeTrailingPathDelimiter(Folder) + Grid.Cells[0, SelectedRow]);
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
  Grid := TStringGrid.Create(Browser);
  Grid.Name := 'Grid';
  Grid.Parent := Browser;
  Grid.SetBounds(8, 40, 436, 240);
  Grid.ColCount := 3;
  Grid.FixedCols := 0;
  Grid.DefaultColWidth := 140;
  Grid.Cells[0, 0] := 'Name';
  Grid.Cells[1, 0] := 'Size';
  Grid.Cells[2, 0] := 'Kind';
  Grid.OnSelectCell := 'GridSelectCell';
  Grid.OnDblClick := 'GridDblClick';
  SelectedRow := 1;
  Folder := GetEnvironmentVariable('ORVANTIS_BROWSE');
  if Folder = '' then Folder := GetCurrentDir;
  ListFolder(Folder);
  Browser.Show;
end.
