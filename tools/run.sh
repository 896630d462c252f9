#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program.
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$root"
"$root/tools/deps.sh"
"$root/tools/build.sh"
if [ -x build/bin/orvantis ]; then
  unset QT_QPA_PLATFORM
  exec build/bin/orvantis "$@"
fi
exec build/bin/scriptrun "${1:-samples/hello.psc}"
