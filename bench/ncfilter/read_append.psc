// Reads each line and gives an output line of its own.
SetIOLine(Copy(CurrentLine, 1, 3) + ' ' + IntToStr(CurrentLineNum));
