# Sourced by the benchmark scripts after tools/env.sh: $scriptrun is SCRIPTRUN when given, else
# build/bin/scriptrun, built first as a Release build.
scriptrun=$(realpath "${SCRIPTRUN:-$root/build/bin/scriptrun}")
if [ -z "${SCRIPTRUN:-}" ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build build -j "$jobs" --target scriptrun >/dev/null
fi
