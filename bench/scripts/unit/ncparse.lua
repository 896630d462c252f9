-- NC line parsing: 200,000 lines made with string.format, split into words, each word's value
-- read with tonumber and written again with string.format, over variables of the main chunk.
local format, sub, find = string.format, string.sub, string.find
local words, total = 0, 0
for i = 1, 200000 do
  local line = format('N%d G1 X%.3f Y%.3f F%d', i, (i % 5000) / 8, (i % 3000) / 4, 100 + i % 900)
  local rest = line .. ' '
  local p = find(rest, ' ', 1, true)
  while p do
    local word = sub(rest, 1, p - 1)
    rest = sub(rest, p + 1)
    local value = tonumber(sub(word, 2))
    total = total + #format('%.3f', value * 2)
    words = words + 1
    p = find(rest, ' ', 1, true)
  end
end
print(words)
print(total)
