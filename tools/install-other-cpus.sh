#!/usr/bin/env bash
# Usage: tools/install-other-cpus.sh
# Installs what building cifre and running its unit and program tests for three Linux machines
# of other kinds needs, from the OS packages: Debian's cross compilers for 32-bit x86, 64-bit Arm
# and IBM Z, qemu-user, which runs their programs here, and what the tests use. Says what it
# installs before it does, skips what is there, and uses sudo when not root.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 0 0 "$@"
exec "$(dirname "$0")/install-packages.sh" \
  cmake:cmake ninja-build:ninja python3:python3 googletest unicode-data time:/usr/bin/time \
  g++-i686-linux-gnu:i686-linux-gnu-g++ g++-aarch64-linux-gnu:aarch64-linux-gnu-g++ \
  g++-s390x-linux-gnu:s390x-linux-gnu-g++ qemu-user-static:qemu-s390x-static
