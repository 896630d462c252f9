// A data form: a grid and a navigator over the table "parts" of a SQLite file. The script makes
// the file itself on its first run, orvantis_parts.db in the temporary folder (TMPDIR, else
// /tmp), and fills it with 120 parts; later runs open what is there, with the changes made in
// the grid or through the navigator. A connection reaches a SQLite file by its connection
// string: 'Provider=SQLite;Data Source=' and the file's path.
// Run it with: formrun samples/parts_table.psc, or open it in the main window and choose
// Run On Button.
uses
  SysUtils, Controls, Forms, DB, ADODB, DBCtrls, DBGrids;

var
  PartsForm: TForm;
  Connection: TADOConnection;
  Parts: TADOTable;
  Source: TDataSource;
  Navigator: TDBNavigator;
  Grid: TDBGrid;
  Folder: string;
  Affected: Integer;

begin
  // The window of an earlier run, shown or closed, makes way for the new one.
  if Application.FindComponent('PartsForm') <> nil then
    Application.FindComponent('PartsForm').Free;
  Folder := GetEnvironmentVariable('TMPDIR');
  if Folder = '' then Folder := '/tmp';
  PartsForm := TForm.Create(Application);
  PartsForm.Name := 'PartsForm';
  PartsForm.SetBounds(120, 120, 480, 360);

  Connection := TADOConnection.Create(PartsForm);
  Connection.Name := 'Connection';
  Connection.ConnectionString := 'Provider=SQLite;Data Source=' +
    IncludeTrailingPathDelimiter(Folder) + 'orvantis_parts.db';
  Connection.Connected := True;
  Connection.Execute('create table if not exists parts (id integer primary key, ' +
    'name text not null, size text, qty integer)', Affected);
  // The same 120 parts each time: a run while another one fills the file adds nothing twice.
  Connection.Execute('insert or ignore into parts (id, name, size, qty) ' +
    'with recursive n(i) as (select 1 union all select i + 1 from n where i < 120) ' +
    'select i, case i % 4 when 0 then ''Bolt'' when 1 then ''Nut'' when 2 then ''Washer'' ' +
    'else ''Pin'' end, ''M'' || (3 + i % 8), (i * 37) % 500 from n', Affected);

  Parts := TADOTable.Create(PartsForm);
  Parts.Name := 'Parts';
  Parts.Connection := Connection;
  Parts.TableName := 'parts';
  Source := TDataSource.Create(PartsForm);
  Source.Name := 'Source';
  Source.DataSet := Parts;

  Navigator := TDBNavigator.Create(PartsForm);
  Navigator.Name := 'Navigator';
  Navigator.Parent := PartsForm;
  Navigator.Align := alTop;
  Navigator.DataSource := Source;
  Grid := TDBGrid.Create(PartsForm);
  Grid.Name := 'Grid';
  Grid.Parent := PartsForm;
  Grid.Align := alClient;
  Grid.DataSource := Source;

  Parts.Open;
  PartsForm.Caption := 'Parts - ' + IntToStr(Parts.RecordCount) + ' records';
  PartsForm.Show;
end.
