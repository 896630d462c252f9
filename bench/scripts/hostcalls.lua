-- A loop of calls into host routines.
local abs = math.abs
local sum = 0
for i = 1, 30000000 do
  sum = sum + abs(i - 15000000)
end
print(sum)
