#!/usr/bin/env bash
# Instruction counts (valgrind's callgrind) of the programs bench/run_scripts.sh times, ours
# against Lua 5.4's for the same program: a measure of the engine's work that the load of a
# shared machine does not disturb. One row per program, form and language: the counts and
# their ratio (ours / Lua; below 1.0 is less work than Lua), and the same against LuaJIT's
# interpreter (`luajit -joff`).
#   bench/count_instructions.sh [program ...]     e.g. bench/count_instructions.sh fib loops
# SCRIPTRUN=path uses that scriptrun instead of building build/bin/scriptrun (FORMRUN the same
# for formrun); FORMS="unit" counts one form only; JOBS=n runs n counts at once (default 3).
set -euo pipefail
source "$(dirname "$0")/../tools/env.sh"
cd "$root"
# Measured without a resident runner (no folder can hold one there): the figures are the run's
# own, in the process measured.
export ORVANTIS_RUNNER_DIR=/dev/null/no-runner

source "$root/bench/scriptrun.sh"
# Programs with a uses or imports clause run in formrun, which registers every library.
formrun=$(realpath "${FORMRUN:-$root/build/bin/formrun}")
[ -n "${FORMRUN:-}" ] || cmake --build build -j "$jobs" --target formrun >/dev/null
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
  valgrind --tool=callgrind --trace-children=yes --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    awk -v name="$name" '/Collected/ { print name, $4 }' >"$name.count"
}
export -f count
jobsfile=$work/jobs
: >"$jobsfile"
for form in "${forms[@]}"; do
  for p in "${programs[@]}"; do
    printf '%q %q %q\n' "lua.$form.$p" lua5.4 "$scripts/$form/$p.lua" >>"$jobsfile"
    printf '%q %q %q %q\n' "jit.$form.$p" luajit -joff "$scripts/$form/$p.lua" >>"$jobsfile"
    for ext in psc bsc; do
      [ -f "$scripts/$form/$p.$ext" ] || continue
      runner=$scriptrun
      grep -qiE '^(uses|imports) ' "$scripts/$form/$p.$ext" && runner=$formrun
      printf '%q %q %q\n' "$ext.$form.$p" "$runner" "$scripts/$form/$p.$ext" >>"$jobsfile"
    done
  done
done
xargs -P "${JOBS:-3}" -L 1 bash -c 'count "$@"' _ <"$jobsfile"

printf '%-10s %-8s %-7s %15s %15s %8s %15s %9s\n' program form lang "ours" "lua" "ratio" \
  "luajit -joff" "jit ratio"
for form in "${forms[@]}"; do
  for p in "${programs[@]}"; do
    read -r _ theirs <"lua.$form.$p.count"
    read -r _ jit <"jit.$form.$p.count"
    for ext in psc bsc; do
      [ -f "$ext.$form.$p.count" ] || continue
      read -r _ ours <"$ext.$form.$p.count"
      printf '%-10s %-8s %-7s %15d %15d %8.2f %15d %9.2f\n' "$p" "$form" \
        "$([ $ext = psc ] && echo Pascal || echo Basic)" "$ours" "$theirs" \
        "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')" "$jit" \
        "$(awk -v a="$ours" -v b="$jit" 'BEGIN { print a / b }')"
    done
  done
done
