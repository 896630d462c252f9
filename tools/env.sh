# Sourced by the build scripts: ccache settings that let a fresh clone in another folder hit the
# cache, and the headless Qt platform for anything that runs.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export CCACHE_BASEDIR="$root"
export CCACHE_NOHASHDIR=1
# Hash the compiler's own dependency list instead of running the preprocessor on every lookup.
export CCACHE_DEPEND=1
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-8G}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
# Parallel jobs of the builds and test runs: every core this process may use, or ORV_JOBS on a
# shared machine.
jobs=${ORV_JOBS:-$(nproc)}
