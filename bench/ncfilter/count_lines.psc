// Counts the lines: the least a filter does on each line. Only the last line gives an output
// line, the count.
Global1 := Global1 + 1;
if IsLastLine then SetIOLine(IntToStr(Global1)) else SetIOLine('');
