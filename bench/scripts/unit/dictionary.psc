// A string list as a dictionary: 200,000 Add, a Sort, 200,000 Find (keys compared without
// regard to case), over variables of the main block.
uses Classes;
var L, i, found, idx;
begin
  L := TStringList.Create;
  for i := 1 to 200000 do
    L.Add('Key' + IntToStr((i * 7919) mod 200000));
  L.Sort;
  found := 0;
  for i := 1 to 200000 do
    if L.Find('KEY' + IntToStr(i mod 250000), idx) then found := found + 1;
  PrintLn(found);
  L.Free;
end;
