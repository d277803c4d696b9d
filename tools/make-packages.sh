#!/usr/bin/env bash
# Makes the two archives, the Linux .tar.gz and the Windows .zip, from Release builds with the
# program stripped, in build-packages/. Installs what it needs first, as root or with sudo.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/install-build-tools.sh --program-only
tools/install-cross-tools.sh
cmake --workflow --preset package
cmake --workflow --preset package-windows
echo "Packages:"
ls -1 build-packages/*.tar.gz build-packages/*.zip
