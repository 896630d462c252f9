#!/usr/bin/env bash
# Installs what is needed, builds, and starts the program (build/bin/orvantis).
set -euo pipefail
source "$(dirname "$0")/env.sh"
cd "$root"
"$root/tools/deps.sh"
"$root/tools/build.sh"
unset QT_QPA_PLATFORM
exec build/bin/orvantis "$@"
