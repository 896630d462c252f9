# The same as count_lines.psc: the number of lines.
BEGIN { RS = "\r\n" }
END { print NR }
