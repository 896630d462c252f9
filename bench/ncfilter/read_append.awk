BEGIN { RS = "\r\n" }
{ print substr($0, 1, 3) " " NR }
