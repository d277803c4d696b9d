#!/usr/bin/env bash
# Usage: tools/install-cross-tools.sh [--compiler-only | --packaging]
# Installs what the Windows build and its tests need, from the OS packages: the MinGW-w64 cross
# compiler and what draws the program's icon; what makes and reads the installer; and Wine, which
# runs the tests, with what they read the winget manifest with. With --compiler-only, what
# building cifre.exe takes (about 400 MB installed, against about 1.1 GB with the rest); with
# --packaging, what making the zip and the installer takes, without Wine. Says what it installs
# before it does, skips what is there, and uses sudo when not root.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "--compiler-only --packaging" 0 0 "$@"
if given --compiler-only && given --packaging; then
  refuse "--compiler-only and --packaging exclude each other"
fi
packages=(g++-mingw-w64-x86-64-posix:x86_64-w64-mingw32-g++-posix librsvg2-bin:rsvg-convert
          icoutils:icotool)
if ! given --compiler-only; then
  packages+=(wixl:wixl msitools:msibuild faketime:faketime)
  if ! given --packaging; then
    packages+=(wine:wine wine64 python3-yaml)
  fi
fi
exec "$(dirname "$0")/install-packages.sh" "${packages[@]}"
