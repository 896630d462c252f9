#!/usr/bin/env bash
# Start-up of the runners against their references: an empty script in scriptrun against
# `lua5.4 -e ''`, and ncfilter's count-lines filter over a one-line NC file against the same
# gawk program, beside the floors of this machine (a program that loads only the C library, and
# one that loads QtCore with its libraries as every runner must). For each: the instructions of
# the whole process (valgrind's callgrind, dynamic linking included; steady on a loaded machine),
# its page faults (each first touch of a page; on a virtual machine they cost more than the
# instructions), and the median CPU and wall time of RUNS interleaved runs (default 20).
#   bench/start_up.sh
# SCRIPTRUN=path and NCFILTER=path measure those programs instead of building build/bin's.
set -euo pipefail
source "$(dirname "$0")/../tools/env.sh"
cd "$root"

source "$root/bench/scriptrun.sh"
ncfilter=$(realpath "${NCFILTER:-$root/build/bin/ncfilter}")
[ -n "${NCFILTER:-}" ] || cmake --build build -j "$jobs" --target ncfilter >/dev/null
cmake --build build -j "$jobs" --target start_up_floor_c start_up_floor_qtcore >/dev/null
runs=${RUNS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'begin end.' >"$work/empty.psc"
printf 'G0 X1 Y2\r\n' >"$work/one.nc"
here=$root/bench/ncfilter

names=(scriptrun "lua5.4 -e ''" ncfilter gawk "C floor" "QtCore floor")
commands=(
  "$scriptrun $work/empty.psc"
  "lua5.4 -e ''"
  "$ncfilter $here/count_lines.psc $work/one.nc"
  "gawk -f $here/count_lines.awk $work/one.nc"
  "$root/build/bin/start_up_floor_c"
  "$root/build/bin/start_up_floor_qtcore"
)

instructions() {
  eval valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }'
}
# Minor page faults of one run (GNU time), 0 where it is missing.
faults() {
  if [ -x /usr/bin/time ]; then
    eval /usr/bin/time -f '%R' "$1" 2>&1 >/dev/null | tail -1
  else
    echo 0
  fi
}
# "wall cpu" of one run in microseconds.
times_us() {
  local t
  t=$( { TIMEFORMAT='%3R %3U %3S'; eval time "$1" >/dev/null; } 2>&1 )
  awk -v t="$t" 'BEGIN { split(t, f, " "); printf "%d %d\n", f[1] * 1e6, (f[2] + f[3]) * 1e6 }'
}
source "$root/bench/measure.sh"

declare -a ir pf wall cpu
for i in "${!commands[@]}"; do
  ir[i]=$(instructions "${commands[i]}")
  pf[i]=$(faults "${commands[i]}")
  : >"$work/times.$i"
done
# Interleaved, so that a change of the machine's load reaches every command alike.
for _ in $(seq "$runs"); do
  for i in "${!commands[@]}"; do times_us "${commands[i]}" >>"$work/times.$i"; done
done
for i in "${!commands[@]}"; do
  wall[i]=$(awk '{ print $1 }' "$work/times.$i" | median)
  cpu[i]=$(awk '{ print $2 }' "$work/times.$i" | median)
done

echo "load: $(uptime | sed 's/.*load average: //'); median of $runs runs"
row() {
  printf '%-22s %13s %12s %10s %10s\n' "$@"
}
ms() { awk -v v="$1" 'BEGIN { printf "%.1f", v / 1000 }'; }
row "" instructions "page faults" "CPU ms" "wall ms"
for i in "${!commands[@]}"; do
  row "${names[i]}" "${ir[i]}" "${pf[i]}" "$(ms "${cpu[i]}")" "$(ms "${wall[i]}")"
done
difference() {
  row "$3" $((ir[$1] - ir[$2])) $((pf[$1] - pf[$2])) "$(ms $((cpu[$1] - cpu[$2])))" \
    "$(ms $((wall[$1] - wall[$2])))"
}
difference 0 1 "scriptrun - lua"
difference 2 3 "ncfilter - gawk"
difference 5 1 "QtCore floor - lua"
