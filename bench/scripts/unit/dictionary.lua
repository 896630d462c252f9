-- A sorted table as a dictionary: 200,000 inserts, a sort, 200,000 binary searches (keys
-- compared without regard to case), over variables of the main chunk. (math.floor, not //:
-- LuaJIT runs it too.)
local lower, floor = string.lower, math.floor
local keys = {}
for i = 1, 200000 do
  keys[#keys + 1] = 'Key' .. ((i * 7919) % 200000)
end
table.sort(keys, function(a, b) return lower(a) < lower(b) end)
local function find(s)
  local t = lower(s)
  local lo, hi = 1, #keys
  while lo <= hi do
    local mid = floor((lo + hi) / 2)
    local k = lower(keys[mid])
    if k < t then lo = mid + 1 elseif k > t then hi = mid - 1 else return true end
  end
  return false
end
local found = 0
for i = 1, 200000 do
  if find('KEY' .. (i % 250000)) then found = found + 1 end
end
print(found)
