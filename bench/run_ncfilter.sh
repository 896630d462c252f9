#!/usr/bin/env bash
# Filters a generated NC file of LINES lines (default 1,000,000: G0/G1/G2 moves with X, Y, Z, I,
# J and F words, a comment every 50 lines) through ncfilter and through the equivalent gawk
# program, and prints the times, the ratio (ncfilter / gawk) and ncfilter's peak memory. Also the
# word reads per second of GetValue_S from a script. The filters: offset (X moved by 10),
# read_append (each line read, an output line of its own) and count_lines (nothing but the
# count). Each command runs RUNS times (default 3); the best time counts.
#   bench/run_ncfilter.sh
set -euo pipefail
source "$(dirname "$0")/../tools/env.sh"
cd "$root"
# Measured without a resident runner (no folder can hold one there): the figures are the run's
# own, in the process measured.
export ORVANTIS_RUNNER_DIR=/dev/null/no-runner
command -v gawk >/dev/null || "$root/tools/deps.sh"
ncfilter=${NCFILTER:-$root/build/bin/ncfilter}
if [ -z "${NCFILTER:-}" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$jobs" --target ncfilter >/dev/null
fi
lines=${LINES_COUNT:-1000000}
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$root/bench/ncfilter

gawk -v n="$lines" 'BEGIN {
  srand(1)
  for (i = 1; i <= n; i++) {
    if (i % 50 == 0) { printf "(COMMENT %d)\r\n", i; continue }
    m = i % 3
    if (m == 0) printf "G0 X%.3f Y%.3f Z%.1f\r\n", rand() * 500, rand() * 300, rand() * 50
    else if (m == 1) printf "G1 X%.3f Y%.3f F%d\r\n", rand() * 500, rand() * 300, 100 + i % 900
    else printf "G2 X%.3f Y%.3f I%.3f J%.3f\r\n", rand() * 500, rand() * 300, rand() * 10, rand() * 10
  }
}' >"$work/input.nc"

# Best wall time in seconds of $runs runs; the peak resident memory (KB) of the best goes to
# $work/rss.
best_time() {
  local best="" t
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%e %M" -o "$work/time" "$@" >"$work/out" 2>"$work/err" || {
      cat "$work/err" >&2; exit 1; }
    t=$(cut -d' ' -f1 "$work/time")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then
      best=$t; cut -d' ' -f2 "$work/time" >"$work/rss"
    fi
  done
  echo "$best"
}

printf '%-14s %10s %10s %8s %12s\n' program ncfilter gawk ratio "peak MB"
for program in offset read_append count_lines; do
  # Only the editing filter writes the NC text back, as only its gawk twin writes a file.
  out=(); [ "$program" = offset ] && out=(--out "$work/edited.nc")
  ours=$(best_time "$ncfilter" "${out[@]}" "$here/$program.psc" "$work/input.nc")
  rss=$(cat "$work/rss")
  theirs=$(best_time gawk -v edited="$work/edited-awk.nc" -f "$here/$program.awk" "$work/input.nc")
  ratio=$(awk -v a="$ours" -v b="$theirs" 'BEGIN { printf "%.2f", (b > 0 ? a / b : 0) }')
  printf '%-14s %9ss %9ss %8s %12d\n' "$program" "$ours" "$theirs" "$ratio" $((rss / 1024))
done

printf 'X1\r\n' >"$work/one.nc"
t=$(best_time "$ncfilter" --button "$here/getvalue.psc" "$work/one.nc")
awk -v t="$t" 'BEGIN { printf "GetValue_S: %.2f million calls per second (%.3fs for 1,000,000)\n", 1 / t, t }'
