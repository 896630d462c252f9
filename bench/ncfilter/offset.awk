# The same as offset.psc: X moved by 10 outside the comment, the line kept for the result list.
BEGIN { RS = "\r\n" }
{
  line = $0
  out = line
  c = index(line, "(")
  rest = c ? substr(line, 1, c - 1) : line
  p = index(rest, "X")
  if (p && match(substr(rest, p + 1), /^[-+.0-9*\/\t]+/)) {
    number = substr(rest, p + 1, RLENGTH) + 10
    text = sprintf("%.12g", number)
    if (index(text, ".") == 0) text = text "."
    out = substr(line, 1, p) text substr(line, p + 1 + RLENGTH)
  }
  print line
  printf "%s\r\n", out > edited
}
