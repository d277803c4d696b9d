#!/usr/bin/env bash
# Usage: tools/make-packages.sh
# Makes the three packages from Release builds with the program stripped, in build-packages/:
# the Linux .tar.gz, the Debian .deb (checked with lintian, which must find no error) and the
# Windows .zip. First installs, as root or with sudo, whatever is missing of: g++, cmake,
# ninja-build, dpkg-dev, file, lintian, and the Windows cross compiler and Wine; it says which
# before it does.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_options "" "$@"
cd "$(dirname "$0")/.."
tools/install-build-tools.sh --program-only
tools/install-packages.sh dpkg-dev:dpkg-shlibdeps file:file lintian:lintian
tools/install-cross-tools.sh
cmake --workflow --preset package
cmake --workflow --preset package-windows
echo "lintian on the Debian package (warnings are shown, errors fail):"
lintian --fail-on error --tag-display-limit 0 build-packages/*.deb || status=$?
[ "${status:-0}" -eq 0 ] || { echo "lintian found errors"; exit 1; }
echo "Packages:"
ls -1 build-packages/*.tar.gz build-packages/*.deb build-packages/*.zip
