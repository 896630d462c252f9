-- Objects: a sieve of Eratosthenes over a bit set object of 2,000,000 bits read and written
-- through its methods, then the methods of a string list object (add, count, get, delete,
-- insert, index of) on a list of 100,000 texts, over variables of the main chunk.
local Bits = {}
Bits.__index = Bits
function Bits.new() return setmetatable({size = 0, bits = {}}, Bits) end
function Bits:setSize(n) self.size = n end
function Bits:get(i)
  if i < 0 or i >= self.size then error('bits index out of range') end
  return self.bits[i] == true
end
function Bits:set(i, v)
  if i < 0 then error('bits index out of range') end
  if i >= self.size then self.size = i + 1 end
  self.bits[i] = v
end

local StringList = {}
StringList.__index = StringList
function StringList.new() return setmetatable({items = {}, n = 0}, StringList) end
function StringList:count() return self.n end
function StringList:add(s)
  self.n = self.n + 1
  self.items[self.n] = s
  return self.n - 1
end
function StringList:get(i)
  if i < 0 or i >= self.n then error('list index out of bounds') end
  return self.items[i + 1]
end
function StringList:delete(i)
  if i < 0 or i >= self.n then error('list index out of bounds') end
  table.remove(self.items, i + 1)
  self.n = self.n - 1
end
function StringList:insert(i, s)
  if i < 0 or i > self.n then error('list index out of bounds') end
  table.insert(self.items, i + 1, s)
  self.n = self.n + 1
end
local lower = string.lower
function StringList:indexOf(s)
  local t = lower(s)
  for k = 1, self.n do
    if lower(self.items[k]) == t then return k - 1 end
  end
  return -1
end

local n = 2000000
local b = Bits.new()
b:setSize(n + 1)
local primes = 0
for i = 2, n do
  if not b:get(i) then
    primes = primes + 1
    local j = i * i
    while j <= n do
      b:set(j, true)
      j = j + i
    end
  end
end
print(primes)

local l = StringList.new()
for i = 1, 100000 do
  l:add(tostring(i))
end
local total = 0
for i = 0, l:count() - 1 do
  total = total + #l:get(i)
end
for i = 1, 50000 do
  l:delete(l:count() - 1)
  l:insert(l:count() - 10, 'x')
end
local found = 0
for i = 1, 20 do
  if l:indexOf(tostring(i * 2000)) >= 0 then found = found + 1 end
end
print(total)
print(l:count())
print(found)
