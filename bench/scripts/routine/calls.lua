-- 5M calls of a Lua function with two parameters and a negated argument, over variables local
-- to a function. (Lua's % takes the divisor's sign; math.fmod the dividend's, as mod does.)
local abs, fmod = math.abs, math.fmod
local function advance(a, b)
  return (a + b) % 1000003
end
local function run()
  local s = 0
  for i = 1, 5000000 do
    s = advance(s, abs(fmod(-i, 7)))
  end
  print(s)
end
run()
