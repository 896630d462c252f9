-- An NC filter shape over function-local variables: reads each line of nclines.txt, takes the X
-- and Y words out of it with string.find and string.sub and builds an output line of them.
local find, sub = string.find, string.sub
local function run()
  local count, total = 0, 0
  for line in io.lines('nclines.txt') do
    local outLine = sub(line, 1, 2)
    local p = find(line, 'X', 1, true)
    if p then
      local rest = sub(line, p + 1, p + 20)
      local q = find(rest, ' ', 1, true) or #rest + 1
      outLine = outLine .. ' X=' .. sub(rest, 1, q - 1)
    end
    p = find(line, 'Y', 1, true)
    if p then
      local rest = sub(line, p + 1, p + 20)
      local q = find(rest, ' ', 1, true) or #rest + 1
      outLine = outLine .. ' Y=' .. sub(rest, 1, q - 1)
    end
    count = count + 1
    total = total + #outLine
  end
  print(count)
  print(total)
end
run()
