#!/usr/bin/env bash
# Usage: tools/install-cross-tools.sh [--compiler-only]
# Installs what the Windows build and its tests need, from the OS packages: the MinGW-w64 cross
# compiler and what draws the program's icon; Wine, which runs the tests; and what makes and
# reads the installer. With --compiler-only, what building cifre.exe takes (about 400 MB
# installed, against about 1.1 GB with the rest). Says what it installs before it does, skips what is there, and uses
# sudo when not root.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "--compiler-only" 0 0 "$@"
packages=(g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix librsvg2-bin:rsvg-convert
          icoutils:icotool)
if ! given --compiler-only; then
  packages+=(wine:wine wine64 wixl:wixl msitools:msibuild faketime:faketime python3-yaml)
fi
exec "$(dirname "$0")/install-packages.sh" "${packages[@]}"
