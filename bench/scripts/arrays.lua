-- Array fill and sum.
local a = {}
local sum = 0
for k = 1, 400 do
  for i = 0, 100000 do a[i] = i * 2 end
  for i = 0, 100000 do sum = sum + a[i] end
end
print(sum)
