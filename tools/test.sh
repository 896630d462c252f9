#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the unit and script tests, then a short
# run of each fuzz target (a separate clang build with libFuzzer). The data tests also run
# against a private PostgreSQL server that this script starts and stops.
# ORV_SANITIZE=1 runs the unit tests under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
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

build=build
extra=()
if [ "${ORV_SANITIZE:-0}" = 1 ]; then
  build=build-asan
  extra=(-DORV_SANITIZE=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo)
  export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=0}
fi
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "${extra[@]}" >/dev/null
cmake --build "$build" -j "$jobs"
phase build

cmake -S . -B build-fuzz -G Ninja -DORV_FUZZ=ON -DCMAKE_BUILD_TYPE=Release \
  "-DCMAKE_CXX_FLAGS_RELEASE=-O1 -DNDEBUG" \
  -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"
phase "fuzz build"

source "$root/tools/pg_server.sh"
trap pg_server_stop EXIT
pg_server_start

status=0
(cd build-fuzz && ctest --output-on-failure -j "$jobs") || status=1
(cd "$build" && ctest --output-on-failure -j "$jobs") || status=1
phase tests
exit $status
