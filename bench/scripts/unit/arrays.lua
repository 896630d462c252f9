-- Ten passes over a 1M-element array (fill, then sum), over variables of the main chunk.
local a = {}
local sum = 0
for k = 1, 10 do
  for i = 0, 999999 do a[i] = i * 2 + k end
  for i = 0, 999999 do sum = sum + a[i] end
end
print(sum)
