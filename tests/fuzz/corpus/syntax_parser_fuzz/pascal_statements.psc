x := ((((a + b) * c) - d) / e);
for i := 1 to 10 do while x < 3 do repeat x := x + 1 until x > 2;
// remark
(* another *) Obj.End := not (5);
