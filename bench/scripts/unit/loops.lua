-- Nested arithmetic loops, 30M iterations, over variables of the main chunk.
local sum = 0
for i = 1, 30000 do
  for j = 1, 1000 do
    sum = (sum + i * j - j) % 1000003
  end
end
print(sum)
