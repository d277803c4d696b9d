#!/usr/bin/env bash
# Usage: tools/install-build-tools.sh [--program-only]
# Installs from the OS packages what the Linux build needs: with --program-only, just what
# building cifre takes (a C++ compiler, CMake, Ninja); otherwise also what the tests, the
# benchmark and the checks use (Python, GoogleTest, GNU time, clang with libFuzzer and the
# sanitizers, clang-tidy, clang-format, cppcheck, valgrind, which counts the benchmark's
# instructions, and dpkg-dev for the Debian package). Skips
# what is there; uses sudo when not root.
set -euo pipefail
# Each package with the command it puts on PATH, where it has one.
packages=(g++:g++ cmake:cmake ninja-build:ninja)
if [ "${1:-}" != "--program-only" ]; then
  packages+=(python3:python3 googletest libgtest-dev time:/usr/bin/time clang:clang++
             libclang-rt-14-dev clang-tidy:clang-tidy clang-format:clang-format cppcheck:cppcheck
             valgrind:valgrind dpkg-dev:dpkg-shlibdeps)
fi
exec "$(dirname "$0")/install-packages.sh" "${packages[@]}"
