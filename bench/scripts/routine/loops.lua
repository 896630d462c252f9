-- Nested arithmetic loops, 30M iterations, over variables local to a function.
local function run()
  local sum = 0
  for i = 1, 30000 do
    for j = 1, 1000 do
      sum = (sum + i * j - j) % 1000003
    end
  end
  print(sum)
end
run()
