-- String building: appending short pieces, then reading the length; main-chunk variables.
local total = 0
for i = 1, 60000 do
  local s = ''
  while #s < 200 do s = s .. 'ab' end
  total = total + #s
end
print(total)
