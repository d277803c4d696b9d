#!/usr/bin/env bash
# Usage: tools/install-build-tools.sh [--program-only]
# Installs from the OS packages what the Linux build needs: with --program-only, just what
# building cifre takes (a C++ compiler, CMake, Ninja); otherwise also what the tests, the
# benchmark and the checks use (Python, GoogleTest, GNU time, clang with libFuzzer and the
# sanitizers, clang-tidy, clang-format, cppcheck). Skips what is there; uses sudo when not root.
set -euo pipefail
packages=(g++ cmake ninja-build)
if [ "${1:-}" != "--program-only" ]; then
  packages+=(python3 googletest libgtest-dev time clang libclang-rt-14-dev clang-tidy
             clang-format cppcheck)
fi
exec "$(dirname "$0")/install-packages.sh" "${packages[@]}"
