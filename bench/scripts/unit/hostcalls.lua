-- 10M calls of library functions (math.abs and string.len), over variables of the main chunk.
local abs, len = math.abs, string.len
local sum = 0
local s = 'abcdef'
for i = 1, 5000000 do
  sum = sum + abs(i - 2500000) + len(s)
end
print(sum)
