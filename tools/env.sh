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

# A new home in $work for the program under measure (removed at exit), so that a run sees none
# of the settings or recent files of whoever runs it.
fresh_home() {
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  export HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
  export XDG_CACHE_HOME=$work/cache XDG_RUNTIME_DIR=$work/run
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}
