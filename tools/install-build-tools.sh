#!/usr/bin/env bash
# Usage: tools/install-build-tools.sh [--program-only]
# Installs from the OS packages what the Linux build needs: with --program-only, just what
# building cifre takes; otherwise also what the tests, the benchmark and the checks use (the
# package build's dpkg-dev and file, man-db for the manual page, and unicode-data, Unicode's own
# files, which the tests hold the program to, among them). Says what it installs before it does,
# skips what is there, and uses sudo when not root.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "--program-only" 0 0 "$@"
# Each package with the command it puts on PATH, where it has one.
packages=(g++:g++ cmake:cmake ninja-build:ninja)
if ! given --program-only; then
  packages+=(python3:python3 googletest libgtest-dev time:/usr/bin/time clang:clang++
             libclang-rt-14-dev clang-tidy:clang-tidy clang-format:clang-format cppcheck:cppcheck
             valgrind:valgrind dpkg-dev:dpkg-shlibdeps file:file man-db:man unicode-data)
fi
exec "$(dirname "$0")/install-packages.sh" "${packages[@]}"
