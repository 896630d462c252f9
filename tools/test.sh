#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit and script tests, then a short
# run of each fuzz target (a separate clang build with libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer), which also builds and runs the test programs of the headless
# layers (run-time and class library, engine, languages, NC operations, editor model) under
# both sanitizers: a report fails the test. The data tests also run against a private
# PostgreSQL server that this script starts and stops.
# --sanitize (or ORV_SANITIZE=1) builds into build-asan with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test program there, the command-line and GUI runners
# included; the fuzz build is left out, as its targets always run under both sanitizers.
set -euo pipefail
for arg in "$@"; do
  case $arg in
    --sanitize) ORV_SANITIZE=1 ;;
    *) echo "usage: $0 [--sanitize]" >&2; exit 2 ;;
  esac
done
source "$(dirname "$0")/env.sh"
cd "$root"
# Each phase reports its wall time, so a slow clone shows where the time went.
phase_start=$SECONDS
phase() {
  echo "== $1: $((SECONDS - phase_start)) s" >&2
  phase_start=$SECONDS
}
"$root/tools/deps.sh"
phase install

sanitize=${ORV_SANITIZE:-0}
build=build
extra=()
if [ "$sanitize" = 1 ]; then
  # Light optimisation, line tables only and batched sources: the build takes far less time,
  # and reports still name files and lines.
  build=build-asan
  extra=(-DORV_SANITIZE=ON -DORV_UNITY=ON "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -g1 -DNDEBUG")
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${extra[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
phase build

if [ "$sanitize" != 1 ]; then
  cmake -S . -B build-fuzz -G Ninja -DORV_FUZZ=ON -DCMAKE_BUILD_TYPE=Release \
    "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
    -DCMAKE_CXX_COMPILER=clang++ >/dev/null
  cmake --build build-fuzz -j "$jobs"
  phase "fuzz build"
fi

source "$root/tools/pg_server.sh"
trap pg_server_stop EXIT
pg_server_start

# The fuzz runs and the sanitized headless tests keep a core busy each, while the unit tests
# spend much of their time waiting on windows and timers: both run at once, and the fuzz build's
# report follows the unit tests'.
status=0
fuzz_pid=
if [ "$sanitize" != 1 ]; then
  (cd build-fuzz && ctest --output-on-failure -j "$jobs" >fuzz-tests.log 2>&1) &
  fuzz_pid=$!
fi
# Many test programs wait on the database server, on Calc or on the programs they start: two
# more of them than there are cores keep the cores busy.
(cd "$build" && ctest --output-on-failure -j "$((jobs + 2))") || status=1
if [ -n "$fuzz_pid" ]; then
  wait "$fuzz_pid" || status=1
  cat build-fuzz/fuzz-tests.log
fi
phase tests
exit $status
