// One million word reads on a typical line.
for I := 1 to 1000000 do
  V := GetValue_S('Y', 'N120 G01 X10.5 Y-2.25 F300 (FINISH)');
SetIOLine(FloatToStr(V));
