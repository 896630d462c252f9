// NC line parsing: 200,000 lines made with Format, split into words, each word's value read
// with StrToFloat and written again with FormatFloat, over variables of the main block.
var i, line, rest, p, word, value, words, total;
begin
  words := 0;
  total := 0;
  for i := 1 to 200000 do
  begin
    line := Format('N%d G1 X%.3f Y%.3f F%d',
      [i, (i mod 5000) / 8, (i mod 3000) / 4, 100 + i mod 900]);
    rest := line + ' ';
    p := Pos(' ', rest);
    while p > 0 do
    begin
      word := Copy(rest, 1, p - 1);
      rest := Copy(rest, p + 1, Length(rest));
      value := StrToFloat(Copy(word, 2, Length(word)));
      total := total + Length(FormatFloat('0.000', value * 2));
      words := words + 1;
      p := Pos(' ', rest);
    end;
  end;
  PrintLn(words);
  PrintLn(total);
end;
