#!/usr/bin/env bash
# Installs what the Windows build and its tests need, from the OS packages: the MinGW-w64 cross
# compiler and Wine. Skips what is there; uses sudo when not root.
set -euo pipefail
exec "$(dirname "$0")/install-packages.sh" \
  g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix wine:wine wine64
