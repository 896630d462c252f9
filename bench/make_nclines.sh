#!/usr/bin/env bash
# Writes the NC program the NC filter benchmarks read: G0/G1/G2 moves with X, Y, Z, I, J and F
# words and a comment every 50 lines, the same for the same line count.
#   bench/make_nclines.sh LINES OUT
set -euo pipefail
gawk -v n="$1" 'BEGIN {
  srand(1)
  for (i = 1; i <= n; i++) {
    if (i % 50 == 0) { printf "(COMMENT %d)\n", i; continue }
    m = i % 3
    if (m == 0) printf "G0 X%.3f Y%.3f Z%.1f\n", rand() * 500, rand() * 300, rand() * 50
    else if (m == 1) printf "G1 X%.3f Y%.3f F%d\n", rand() * 500, rand() * 300, 100 + i % 900
    else printf "G2 X%.3f Y%.3f I%.3f J%.3f\n", rand() * 500, rand() * 300, rand() * 10, rand() * 10
  }
}' >"$2"
