// Skips lines 3 and 4 by jumping from line 2 to line 4.
Line := CurrentLineNum;
if Line = 2 then GotoLine(4);
SetIOLine(IntToStr(Line) + ':' + GetLine(Line));
