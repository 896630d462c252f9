program P;
uses Classes;
var a: Integer;
function F(x): Integer;
begin Result := x * 2 end;
begin
  {$FORM TForm1, Unit1.sfm}
  a := F((1 + 2) * -3) div 2;
  if a > 0 then ShowMessage('ok') else a := $FF;
  case a of 1, 2: a := 0; else a := 1; end;
  try a := 1 / 0 except a := 0 end;
end.
