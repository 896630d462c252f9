{$CLASS TThing}
uses Nothing;
var L: TFuzzList; n, a: array [3] of Integer;
const K = $FF + 'it''s'#65#$42 + 1.5e2 + 9223372036854775808;
begin
  L := TFuzzList.Create;
  with L do begin Grow(n); Items[0] := Count; end;
  L[1] := L.Me.Me[0];
  n := L as TFuzzList;
  for n := 1 to 10 step 2 do begin if n > 5 then break; continue end;
  repeat n := n - 1 until (n < 0) or not (n = 2) and (2 ^ 3 ^ 2 > 7 div -2);
  while n < 3 do n := n + 1;
  a := [1, [2, 3], TFuzzList(L).Count];
end;
