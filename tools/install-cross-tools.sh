#!/usr/bin/env bash
# Usage: tools/install-cross-tools.sh
# Installs what the Windows build and its tests need, from the OS packages: the MinGW-w64 cross
# compiler (g++-mingw-w64-x86-64-posix) and Wine (wine, wine64). Says what it installs before it
# does, skips what is there, and uses sudo when not root.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 0 0 "$@"
exec "$(dirname "$0")/install-packages.sh" \
  g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix wine:wine wine64
