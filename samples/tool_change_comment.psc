// A filter that puts the line "(TOOL CHANGE)" before every tool change (an M6 word) of the
// program. Load an NC file and choose Run Filter On File.
//
// The filter runs the script once per line and goes on by line number. InsertLine puts the new
// line where the current line stood and moves the current line down one, so without the
// GotoLine below the next run would meet the same M6 line again, and again. GotoLine to the M6
// line's new place makes the filter go on with the line after it.
var
  ToolChangeLine: Integer;
begin
  if HasAddress('M') and (GetValue('M') = 6) then
  begin
    ToolChangeLine := CurrentLineNum;
    InsertLine('(TOOL CHANGE)');
    GotoLine(ToolChangeLine + 1);
  end;
end.
