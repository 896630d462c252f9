#!/usr/bin/env bash
# Start-up of the runners against their references: an empty script in scriptrun against
# `lua5.4 -e ''`, and ncfilter's count-lines filter over a one-line NC file against the same
# gawk program, beside the floors of this machine (a program that loads only the C library, and
# one that loads QtCore with its libraries as the full runner must). Each runner is measured
# cold (the launcher runs the full runner in its place) and through a resident runner (the
# launcher hands the run to a child of it). For each: the instructions of the whole process
# (valgrind's callgrind, dynamic linking included; steady on a loaded machine), its page faults
# (each first touch of a page; on a virtual machine they cost more than the instructions), and
# the median CPU and wall time of RUNS interleaved runs (default 20).
#
# Through a resident runner the launcher's own figures leave out its run, which the runner's
# child does: the rows "  its run" give that child's CPU time and page faults per run after its
# request came, "  readied" what it spent before (forked ahead, mapping and copying the pages a
# run touches while no one waits), and "  runner" what the resident runner spent per run
# (forking the next run's child), all from the runner's own accounts. Its wall time is what a
# user waits for.
# Instructions through a runner are the launcher's alone: valgrind sets LD_PRELOAD, so the runner
# counted has valgrind's loader settings (a runner refuses a launcher whose settings differ).
# Cold, they are the full runner's alone: callgrind counts the program the launcher executes.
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
# Private folders: none (no runner listens), one runner per tool, and one for counting.
mkdir -m 700 "$work/none" "$work/scriptrun" "$work/ncfilter" "$work/counted"
stop_runners() {
  for folder in scriptrun ncfilter counted; do
    ORVANTIS_RUNNER_DIR=$work/$folder "$scriptrun" --resident-stop >/dev/null 2>&1 || true
  done
  rm -rf "$work"
}
trap stop_runners EXIT
echo 'begin end.' >"$work/empty.psc"
printf 'G0 X1 Y2\r\n' >"$work/one.nc"
here=$root/bench/ncfilter

ORVANTIS_RUNNER_DIR=$work/scriptrun "$scriptrun" --resident
ORVANTIS_RUNNER_DIR=$work/ncfilter "$scriptrun" --resident
# The counting runner has the loader settings valgrind gives the launcher.
valgrind_loader=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null /usr/bin/env 2>/dev/null |
  grep -E '^(LD_|MALLOC_|GLIBC_TUNABLES=)' || true)
env $valgrind_loader ORVANTIS_RUNNER_DIR=$work/counted "$scriptrun" --resident

names=("scriptrun cold" "scriptrun resident" "lua5.4 -e ''" "ncfilter cold" "ncfilter resident"
  gawk "C floor" "QtCore floor")
# Each command with the runner folder it sees (none: no runner listens).
folders=(none scriptrun "" none ncfilter "" "" "")
commands=(
  "$scriptrun $work/empty.psc"
  "$scriptrun $work/empty.psc"
  "lua5.4 -e ''"
  "$ncfilter $here/count_lines.psc $work/one.nc"
  "$ncfilter $here/count_lines.psc $work/one.nc"
  "gawk -f $here/count_lines.awk $work/one.nc"
  "$root/build/bin/start_up_floor_c"
  "$root/build/bin/start_up_floor_qtcore"
)
with_folder() {
  [ -n "$1" ] && echo "ORVANTIS_RUNNER_DIR=$work/$1 $2" || echo "$2"
}

instructions() {
  local folder=$1
  [ "$folder" = scriptrun ] || [ "$folder" = ncfilter ] && folder=counted
  eval "$(with_folder "$folder" \
    "valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null $2")" \
    2>&1 >/dev/null | awk '/Collected/ { print $4 }'
}
# Minor page faults of one run (GNU time), 0 where it is missing.
faults() {
  if [ -x /usr/bin/time ]; then
    eval "$(with_folder "$1" "/usr/bin/time -f '%R' $2")" 2>&1 >/dev/null | tail -1
  else
    echo 0
  fi
}
# "wall cpu" of one run in microseconds.
times_us() {
  local t
  t=$( { TIMEFORMAT='%3R %3U %3S'; eval time "$(with_folder "$1" "$2")" >/dev/null; } 2>&1 )
  awk -v t="$t" 'BEGIN { split(t, f, " "); printf "%d %d\n", f[1] * 1e6, (f[2] + f[3]) * 1e6 }'
}
# A figure of a runner's report.
figure() {
  ORVANTIS_RUNNER_DIR=$work/$1 "$scriptrun" --resident-status | awk -F': ' -v n="$2" '$1 == n { print $2 }'
}
source "$root/bench/measure.sh"

declare -a ir pf wall cpu
for i in "${!commands[@]}"; do
  ir[i]=$(instructions "${folders[i]}" "${commands[i]}")
  pf[i]=$(faults "${folders[i]}" "${commands[i]}")
  : >"$work/times.$i"
done
# The runners' accounts over the timed runs alone.
declare -A before_runs before_cpu before_faults before_runner before_ready_cpu before_ready_faults
for folder in scriptrun ncfilter; do
  before_runs[$folder]=$(figure "$folder" runs)
  before_cpu[$folder]=$(figure "$folder" "ended runs CPU ms")
  before_faults[$folder]=$(figure "$folder" "ended runs page faults")
  before_ready_cpu[$folder]=$(figure "$folder" "readied CPU ms")
  before_ready_faults[$folder]=$(figure "$folder" "readied page faults")
  before_runner[$folder]=$(figure "$folder" "runner CPU ms")
done
# Interleaved, so that a change of the machine's load reaches every command alike.
for _ in $(seq "$runs"); do
  for i in "${!commands[@]}"; do times_us "${folders[i]}" "${commands[i]}" >>"$work/times.$i"; done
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
per_run() { awk -v a="$1" -v b="$2" -v n="$3" 'BEGIN { printf "%.1f", (n > 0 ? (b - a) / n : 0) }'; }
# What a run's process spent after its request: its whole figure less the part readied ahead.
after_request() {
  awk -v a="$1" -v b="$2" -v ra="$3" -v rb="$4" -v n="$5" \
    'BEGIN { printf "%.1f", (n > 0 ? ((b - a) - (rb - ra)) / n : 0) }'
}
row "" instructions "page faults" "CPU ms" "wall ms"
for i in "${!commands[@]}"; do
  row "${names[i]}" "${ir[i]}" "${pf[i]}" "$(ms "${cpu[i]}")" "$(ms "${wall[i]}")"
  if [ "${folders[i]}" = scriptrun ] || [ "${folders[i]}" = ncfilter ]; then
    folder=${folders[i]}
    served=$(( $(figure "$folder" runs) - before_runs[$folder] ))
    ready_faults=$(figure "$folder" "readied page faults")
    ready_cpu=$(figure "$folder" "readied CPU ms")
    row "  its run (mean)" "" "$(after_request "${before_faults[$folder]}" \
      "$(figure "$folder" "ended runs page faults")" "${before_ready_faults[$folder]}" \
      "$ready_faults" "$served")" \
      "$(after_request "${before_cpu[$folder]}" "$(figure "$folder" "ended runs CPU ms")" \
      "${before_ready_cpu[$folder]}" "$ready_cpu" "$served")" ""
    row "  readied (mean)" "" \
      "$(per_run "${before_ready_faults[$folder]}" "$ready_faults" "$served")" \
      "$(per_run "${before_ready_cpu[$folder]}" "$ready_cpu" "$served")" ""
    row "  runner (mean)" "" "" \
      "$(per_run "${before_runner[$folder]}" "$(figure "$folder" "runner CPU ms")" "$served")" ""
  fi
done
# Medians of an even count of runs end in .5: the differences are taken in awk.
difference() {
  row "$3" $((ir[$1] - ir[$2])) $((pf[$1] - pf[$2])) \
    "$(awk -v a="${cpu[$1]}" -v b="${cpu[$2]}" 'BEGIN { printf "%.1f", (a - b) / 1000 }')" \
    "$(awk -v a="${wall[$1]}" -v b="${wall[$2]}" 'BEGIN { printf "%.1f", (a - b) / 1000 }')"
}
difference 0 2 "scriptrun cold - lua"
difference 1 2 "scriptrun res. - lua"
difference 3 5 "ncfilter cold - gawk"
difference 4 5 "ncfilter res. - gawk"
difference 7 2 "QtCore floor - lua"
