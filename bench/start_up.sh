#!/usr/bin/env bash
# Start-up of an empty script against `lua5.4 -e ''`: the instructions of the whole process
# (valgrind's callgrind, dynamic linking included; steady on a loaded machine), its page faults
# (each first touch of a page; on a virtual machine they cost more than the instructions) and
# the median wall time of RUNS paired runs (default 20), with the differences.
#   bench/start_up.sh
# SCRIPTRUN=path measures that scriptrun instead of building build/bin/scriptrun.
set -euo pipefail
source "$(dirname "$0")/../tools/env.sh"
cd "$root"

source "$root/bench/scriptrun.sh"
runs=${RUNS:-20}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo 'begin end.' >"$work/empty.psc"

instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk '/Collected/ { print $4 }'
}
# Minor page faults of one run (GNU time), 0 where it is missing.
faults() {
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -f '%R' "$@" 2>&1 >/dev/null | tail -1
  else
    echo 0
  fi
}
# Wall time of one run in microseconds.
wall_us() {
  local t
  t=$( { TIMEFORMAT='%3R'; time "$@" >/dev/null; } 2>&1 )
  awk -v t="$t" 'BEGIN { printf "%d\n", t * 1000000 }'
}
median() {
  sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'
}

ours_ir=$(instructions "$scriptrun" "$work/empty.psc")
lua_ir=$(instructions lua5.4 -e '')
ours_pf=$(faults "$scriptrun" "$work/empty.psc")
lua_pf=$(faults lua5.4 -e '')
: >"$work/pairs"
for _ in $(seq "$runs"); do
  echo "$(wall_us "$scriptrun" "$work/empty.psc") $(wall_us lua5.4 -e '')" >>"$work/pairs"
done
ours_us=$(awk '{ print $1 }' "$work/pairs" | median)
lua_us=$(awk '{ print $2 }' "$work/pairs" | median)

echo "load: $(uptime | sed 's/.*load average: //')"
printf '%-22s %12s %12s %12s\n' "" scriptrun "lua5.4 -e ''" difference
printf '%-22s %12d %12d %12d\n' instructions "$ours_ir" "$lua_ir" $((ours_ir - lua_ir))
printf '%-22s %12d %12d %12d\n' "page faults" "$ours_pf" "$lua_pf" $((ours_pf - lua_pf))
printf '%-22s %12.1f %12.1f %12.1f\n' "wall ms (median of $runs)" \
  "$(awk -v v="$ours_us" 'BEGIN { print v / 1000 }')" \
  "$(awk -v v="$lua_us" 'BEGIN { print v / 1000 }')" \
  "$(awk -v a="$ours_us" -v b="$lua_us" 'BEGIN { print (a - b) / 1000 }')"
