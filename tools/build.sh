#!/usr/bin/env bash
# Configures and builds into build/ (executables in build/bin). Extra arguments go to cmake.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$root"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "$@" >/dev/null
cmake --build build -j "$jobs"
