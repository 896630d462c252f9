#!/usr/bin/env bash
# Compares the script engine with Lua 5.4 and with LuaJIT's interpreter (`luajit -joff`, the
# next target) in one run:
#  - every program of bench/scripts in Pascal and in Basic against the same program in Lua, in two
#    forms: unit/ (variables at unit level, in the main block) and routine/ (variables local to a
#    routine). Runs are interleaved (ours, Lua's, LuaJIT's; RUNS rounds, default 5); the table
#    gives the median times and the median of the per-round ratios (ours / Lua, ours / LuaJIT;
#    below 1.0 is faster) of CPU time (user + system), and of wall time against Lua. The programs
#    of a round must print the same.
#  - compiling a generated script of COMPILE_LINES lines (default 1,000,000): lines per minute and
#    peak memory, beside `luac5.4 -p` on the same routines in Lua (COMPILE_LINES=0 skips it).
# Starting an empty script against `lua5.4 -e ''` is bench/start_up.sh's.
#   bench/run_scripts.sh [program ...]        e.g. bench/run_scripts.sh fib loops
# SCRIPTRUN=path uses that scriptrun instead of building build/bin/scriptrun (FORMRUN the same
# for formrun); FORMS="unit" runs one form only.
set -euo pipefail
source "$(dirname "$0")/../tools/env.sh"
cd "$root"
# Measured without a resident runner (no folder can hold one there): the figures are the run's
# own, in the process measured.
export ORVANTIS_RUNNER_DIR=/dev/null/no-runner

if ! command -v lua5.4 >/dev/null || ! command -v luajit >/dev/null; then
  echo "installing lua5.4 and luajit"
  "$root/tools/deps.sh" >/dev/null
fi
scriptrun=${SCRIPTRUN:-$root/build/bin/scriptrun}
# Programs with a uses or imports clause run in formrun, which registers every library.
formrun=${FORMRUN:-$root/build/bin/formrun}
if [ -z "${SCRIPTRUN:-}" ] || [ -z "${FORMRUN:-}" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$jobs" --target scriptrun formrun >/dev/null
fi
runs=${RUNS:-5}
forms=(${FORMS:-unit routine})
compile_lines=${COMPILE_LINES:-1000000}
scripts=$root/bench/scripts
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The NC filter programs read this file from the current folder.
"$root/bench/make_nclines.sh" 1000000 "$work/nclines.txt"
cd "$work"

# Runs a command once with its output to file $1 and prints "WALL CPU" in seconds.
timed() {
  local output=$1 t
  shift
  t=$( { TIMEFORMAT='%3R %3U %3S'; time "$@" >"$output" 2>"$output.err"; } 2>&1 ) || {
    echo "failed: $*" >&2; cat "$output.err" >&2; exit 1; }
  awk '{ printf "%.3f %.3f\n", $1, $2 + $3 }' <<<"$t"
}

source "$root/bench/measure.sh"

programs=("$@")
if [ ${#programs[@]} = 0 ]; then
  for f in "$scripts"/unit/*.lua; do programs+=("$(basename "$f" .lua)"); done
fi
echo "load: $(uptime | sed 's/.*load average: //')"
printf '%-10s %-8s %-7s %10s %10s %10s %10s %10s %10s\n' program form lang "ours ms" "lua ms" \
  "cpu ratio" "wall ratio" "jit ms" "jit ratio"
status=0
for form in "${forms[@]}"; do
  for p in "${programs[@]}"; do
    for ext in psc bsc; do
      ours_file=$scripts/$form/$p.$ext
      [ -f "$ours_file" ] || continue
      runner=$scriptrun
      grep -qiE '^(uses|imports) ' "$ours_file" && runner=$formrun
      : >"$work/pairs"
      for _ in $(seq "$runs"); do
        read -r ow oc < <(timed "$work/ours" "$runner" "$ours_file")
        read -r tw tc < <(timed "$work/theirs" lua5.4 "$scripts/$form/$p.lua")
        read -r _ jc < <(timed "$work/jit" luajit -joff "$scripts/$form/$p.lua")
        if ! cmp -s "$work/ours" "$work/theirs" || ! cmp -s "$work/ours" "$work/jit"; then
          echo "$form/$p.$ext: prints a different result than $p.lua" >&2
          status=1
        fi
        echo "$ow $oc $tw $tc $jc" >>"$work/pairs"
      done
      ours_ms=$(awk '{ print $2 * 1000 }' "$work/pairs" | median)
      theirs_ms=$(awk '{ print $4 * 1000 }' "$work/pairs" | median)
      cpu_ratio=$(awk '{ print ($4 > 0 ? $2 / $4 : 0) }' "$work/pairs" | median)
      wall_ratio=$(awk '{ print ($3 > 0 ? $1 / $3 : 0) }' "$work/pairs" | median)
      jit_ms=$(awk '{ print $5 * 1000 }' "$work/pairs" | median)
      jit_ratio=$(awk '{ print ($5 > 0 ? $2 / $5 : 0) }' "$work/pairs" | median)
      printf '%-10s %-8s %-7s %10.0f %10.0f %10.2f %10.2f %10.0f %10.2f\n' "$p" "$form" \
        "$([ $ext = psc ] && echo Pascal || echo Basic)" "$ours_ms" "$theirs_ms" "$cpu_ratio" \
        "$wall_ratio" "$jit_ms" "$jit_ratio"
    done
  done
done

if [ "$compile_lines" -gt 0 ]; then
  # A generated program of routines with parameters and locals, loops, conditions, case
  # statements, string building and calls; the main block calls none of them.
  gawk -v n="$compile_lines" 'BEGIN {
    print "var total, text: Variant;"
    lines = 1
    for (r = 0; lines + 14 < n; r++) {
      printf "function Work%d(a, b: Integer; var c: Integer): Integer;\n", r
      print "var i, s: Integer;"
      print "begin"
      print "  s := 0;"
      print "  for i := 1 to a do"
      print "  begin"
      print "    if (i mod 3 = 0) and (b > i) then s := s + i * 2 else s := s - 1;"
      print "    case i of 1: s := s + 1; 2, 3: s := s + 2; else s := s + 3; end;"
      print "  end;"
      print "  while s > 100 do s := s div 2;"
      print "  c := c + s;"
      print "  text := \"Work\";"
      print "  Result := s;"
      print "end;"
      lines += 14
    }
    for (; lines < n - 2; lines++) print "// padding"
    print "begin"
    print "end."
  }' | tr '"' "'" >"$work/big.psc"
  # The same routines in Lua, line for line, for `luac5.4 -p` (parses and compiles, runs nothing).
  gawk -v n="$compile_lines" 'BEGIN {
    print "local total, text"
    lines = 1
    for (r = 0; lines + 14 < n; r++) {
      printf "function Work%d(a, b, c)\n", r
      print "local i, s"
      print "  s = 0"
      print "  for i = 1, a do"
      print "    if (i % 3 == 0) and (b > i) then s = s + i * 2 else s = s - 1 end"
      print "    if i == 1 then s = s + 1 elseif i == 2 or i == 3 then s = s + 2 else s = s + 3 end"
      print "  end"
      print "  while s > 100 do s = s // 2 end"
      print "  c = c + s"
      print "  text = \"Work\""
      print "  return s, c"
      print "end"
      print ""
      print ""
      lines += 14
    }
    for (; lines < n; lines++) print "-- padding"
  }' >"$work/big.lua"
  # CPU seconds (user + system) and peak memory of each, in turn, RUNS pairs; medians.
  : >"$work/compile_pairs"
  for _ in $(seq "$runs"); do
    /usr/bin/time -f "%U %S %M" -o "$work/ours_time" "$scriptrun" "$work/big.psc" >/dev/null
    /usr/bin/time -f "%U %S %M" -o "$work/luac_time" luac5.4 -p "$work/big.lua"
    read -r ou os okb <"$work/ours_time"
    read -r lu ls lkb <"$work/luac_time"
    echo "$ou $os $okb $lu $ls $lkb" >>"$work/compile_pairs"
  done
  ours_s=$(awk '{ print $1 + $2 }' "$work/compile_pairs" | median)
  luac_s=$(awk '{ print $4 + $5 }' "$work/compile_pairs" | median)
  ratio=$(awk '{ print ($4 + $5 > 0 ? ($1 + $2) / ($4 + $5) : 0) }' "$work/compile_pairs" | median)
  ours_kb=$(awk '{ print $3 }' "$work/compile_pairs" | median)
  luac_kb=$(awk '{ print $6 }' "$work/compile_pairs" | median)
  lines=$(wc -l <"$work/big.psc")
  echo
  printf 'compile %d lines: %.2f s CPU, %.2f million lines/minute, peak %d MB\n' "$lines" \
    "$ours_s" "$(awk -v l="$lines" -v s="$ours_s" 'BEGIN { print (s > 0 ? l / s * 60 / 1e6 : 0) }')" \
    $((ours_kb / 1024))
  printf 'luac5.4 -p on the same routines: %.2f s CPU, peak %d MB; ratio %.2f time, %.1f memory\n' \
    "$luac_s" $((luac_kb / 1024)) "$ratio" "$(awk -v a="$ours_kb" -v b="$luac_kb" 'BEGIN { print (b > 0 ? a / b : 0) }')"
fi

exit $status
