-- Recursive calls: fib(32), called from a function.
local function fib(n)
  if n < 2 then return n else return fib(n - 1) + fib(n - 2) end
end
local function run()
  local r = fib(32)
  print(r)
end
run()
