#!/usr/bin/env bash
# Instruction counts (valgrind's callgrind) of the programs bench/run_scripts.sh times, ours
# against Lua 5.4's for the same program: a measure of the engine's work that the load of a
# shared machine does not disturb. One row per program, form and language: the counts and
# their ratio (ours / Lua; below 1.0 is less work than Lua).
#   bench/count_instructions.sh [program ...]     e.g. bench/count_instructions.sh fib loops
# SCRIPTRUN=path uses that scriptrun instead of building build/bin/scriptrun; FORMS="unit" counts
# one form only; JOBS=n runs n counts at once (default 3).
set -euo pipefail
source "$(dirname "$0")/../tools/env.sh"
cd "$root"

source "$root/bench/scriptrun.sh"
forms=(${FORMS:-unit routine})
scripts=$root/bench/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$root/bench/make_nclines.sh" 1000000 "$work/nclines.txt"
cd "$work"

programs=("$@")
if [ ${#programs[@]} = 0 ]; then
  for f in "$scripts"/unit/*.lua; do programs+=("$(basename "$f" .lua)"); done
fi

# Counts one command: "NAME INSTRUCTIONS" into file NAME.count.
count() {
  local name=$1
  shift
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk -v name="$name" '/Collected/ { print name, $4 }' >"$name.count"
}
export -f count
jobsfile=$work/jobs
: >"$jobsfile"
for form in "${forms[@]}"; do
  for p in "${programs[@]}"; do
    printf '%q %q %q\n' "lua.$form.$p" lua5.4 "$scripts/$form/$p.lua" >>"$jobsfile"
    for ext in psc bsc; do
      [ -f "$scripts/$form/$p.$ext" ] || continue
      printf '%q %q %q\n' "$ext.$form.$p" "$scriptrun" "$scripts/$form/$p.$ext" >>"$jobsfile"
    done
  done
done
xargs -P "${JOBS:-3}" -L 1 bash -c 'count "$@"' _ <"$jobsfile"

printf '%-10s %-8s %-7s %15s %15s %8s\n' program form lang "ours" "lua" "ratio"
for form in "${forms[@]}"; do
  for p in "${programs[@]}"; do
    read -r _ theirs <"lua.$form.$p.count"
    for ext in psc bsc; do
      [ -f "$ext.$form.$p.count" ] || continue
      read -r _ ours <"$ext.$form.$p.count"
      printf '%-10s %-8s %-7s %15d %15d %8.2f\n' "$p" "$form" \
        "$([ $ext = psc ] && echo Pascal || echo Basic)" "$ours" "$theirs" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
    done
  done
done
