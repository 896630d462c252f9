#!/usr/bin/env bash
# Runs the Pascal and Basic programs of bench/scripts through scriptrun and the same programs in
# Lua 5.4, side by side, and prints each time and the ratio (scriptrun time / Lua time; below 1.0 means
# faster than Lua). Each program runs RUNS times (default 3) and the best time counts; the two
# programs of a pair must print the same.
#   bench/run_scripts.sh [program ...]        e.g. bench/run_scripts.sh fib loops
# SCRIPTRUN=path uses that scriptrun instead of building build/bin/scriptrun.
set -euo pipefail
source "$(dirname "$0")/../tools/env.sh"
cd "$root"

if ! command -v lua5.4 >/dev/null; then
  echo "installing lua5.4"
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get install -y lua5.4 >/dev/null
fi
scriptrun=${SCRIPTRUN:-$root/build/bin/scriptrun}
if [ -z "${SCRIPTRUN:-}" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$jobs" --target scriptrun >/dev/null
fi
runs=${RUNS:-3}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

# Best wall time of $runs runs of a command, in seconds; its output goes to file $1.
best_time() {
  local output=$1 best="" start end t
  shift
  for _ in $(seq "$runs"); do
    start=$(now)
    "$@" >"$output"
    end=$(now)
    t=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}

programs=("$@")
if [ ${#programs[@]} = 0 ]; then
  for f in bench/scripts/*.psc; do programs+=("$(basename "$f" .psc)"); done
fi
printf '%-12s %10s %10s %8s\n' program scriptrun lua5.4 ratio
status=0
for p in "${programs[@]}"; do
  theirs=$(best_time "$work/theirs" lua5.4 "bench/scripts/$p.lua")
  for ext in psc bsc; do
    [ -f "bench/scripts/$p.$ext" ] || continue
    ours=$(best_time "$work/ours" "$scriptrun" "bench/scripts/$p.$ext")
    if ! cmp -s "$work/ours" "$work/theirs"; then
      echo "$p.$ext: prints a different result than $p.lua" >&2
      status=1
    fi
    printf '%-12s %9ss %9ss %8.2f\n' "$p.$ext" "$ours" "$theirs" \
      "$(awk -v a="$ours" -v b="$theirs" 'BEGIN { print a / b }')"
  done
done
exit $status
