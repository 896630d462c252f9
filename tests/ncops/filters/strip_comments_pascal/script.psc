// Removes the comment of every line; the file keeps its encoding (Windows-1252 here).
SetCurrentLine(Trim(StripComment_S(CurrentLine)));
SetIOLine('');
