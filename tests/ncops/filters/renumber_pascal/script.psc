// Numbers every block N10, N20, ...; the "%" lines stay as they are.
var Number: Integer;
begin
  if IsFirstLine then Number := 0;
  if Pos('%', CurrentLine) = 0 then
  begin
    Number := Number + 10;
    SetCurrentLine(Front_S('N' + IntToStr(Number) + ' ', Remove_S('N', CurrentLine)));
  end;
  SetIOLine(CurrentLine);
end.
