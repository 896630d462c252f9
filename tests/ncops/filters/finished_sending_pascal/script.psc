// Stops the filter at the end of the program.
SetIOLine(CurrentLine);
if Pos('M30', CurrentLine) > 0 then FinishedSending;
