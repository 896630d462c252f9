#!/usr/bin/env bash
# The main window's first frame against a plain Qt main window with as many widgets, in paired
# runs (default 10, RUNS=n): each program started afresh until its first frame is painted, on
# the offscreen platform unless QT_QPA_PLATFORM says otherwise (DISPLAY=:n QT_QPA_PLATFORM=xcb
# for an X server). Prints the medians of processor time and wall time and their ratios, and
# the instructions of one run of each (valgrind's callgrind, with FIRST_FRAME_INSTRUCTIONS=1).
#   bench/first_frame.sh
set -euo pipefail
source "$(dirname "$0")/../tools/env.sh"
cd "$root"

runs=${RUNS:-10}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j "$jobs" --target first_frame_orvantis first_frame_plain >/dev/null
ours=build/bin/first_frame_orvantis
plain=build/bin/first_frame_plain
fresh_home

# One run: "cpu_ms widgets wall_ms".
run() {
  local start end out
  start=$(date +%s%N)
  out=$("$@")
  end=$(date +%s%N)
  echo "$out $(((end - start) / 1000))" | awk '{ printf "%s %s %.1f\n", $1, $2, $3 / 1000 }'
}
source "$root/bench/measure.sh"

widgets=$(run "$ours" | awk '{ print $2 }')
: >"$work/ours" && : >"$work/plain"
for _ in $(seq "$runs"); do
  run "$ours" >>"$work/ours"
  run "$plain" "$widgets" >>"$work/plain"
done
plain_widgets=$(awk 'NR == 1 { print $2 }' "$work/plain")
ours_cpu=$(awk '{ print $1 }' "$work/ours" | median)
plain_cpu=$(awk '{ print $1 }' "$work/plain" | median)
ours_wall=$(awk '{ print $3 }' "$work/ours" | median)
plain_wall=$(awk '{ print $3 }' "$work/plain" | median)

echo "load: $(uptime | sed 's/.*load average: //')"
echo "platform: ${QT_QPA_PLATFORM}; widgets: $widgets (plain $plain_widgets)"
printf '%-26s %12s %12s %8s\n' "" orvantis "plain Qt" ratio
printf '%-26s %12.1f %12.1f %8.2f\n' "cpu ms (median of $runs)" "$ours_cpu" "$plain_cpu" \
  "$(awk -v a="$ours_cpu" -v b="$plain_cpu" 'BEGIN { print a / b }')"
printf '%-26s %12.1f %12.1f %8.2f\n' "wall ms (median of $runs)" "$ours_wall" "$plain_wall" \
  "$(awk -v a="$ours_wall" -v b="$plain_wall" 'BEGIN { print a / b }')"
if [ -n "${FIRST_FRAME_INSTRUCTIONS:-}" ]; then
  instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
      awk '/Collected/ { print $4 }'
  }
  ours_ir=$(instructions "$ours")
  plain_ir=$(instructions "$plain" "$widgets")
  printf '%-26s %12d %12d %8.2f\n' instructions "$ours_ir" "$plain_ir" \
    "$(awk -v a="$ours_ir" -v b="$plain_ir" 'BEGIN { print a / b }')"
fi
