// Objects: a sieve of Eratosthenes over a TBits of 2,000,000 bits read and written through its
// default property, then string list methods (Add, Count, Strings, Delete, Insert, IndexOf) on
// a list of 100,000 texts, over variables of the main block.
uses Classes;
var B, L, n, i, j, primes, total, found;
begin
  n := 2000000;
  B := TBits.Create;
  B.Size := n + 1;
  primes := 0;
  for i := 2 to n do
    if not B[i] then
    begin
      primes := primes + 1;
      j := i * i;
      while j <= n do
      begin
        B[j] := True;
        j := j + i;
      end;
    end;
  B.Free;
  PrintLn(primes);

  L := TStringList.Create;
  for i := 1 to 100000 do
    L.Add(IntToStr(i));
  total := 0;
  for i := 0 to L.Count - 1 do
    total := total + Length(L.Strings[i]);
  for i := 1 to 50000 do
  begin
    L.Delete(L.Count - 1);
    L.Insert(L.Count - 10, 'x');
  end;
  found := 0;
  for i := 1 to 20 do
    if L.IndexOf(IntToStr(i * 2000)) >= 0 then found := found + 1;
  PrintLn(total);
  PrintLn(L.Count);
  PrintLn(found);
  L.Free;
end;
