#!/usr/bin/env bash
# Usage: tools/make-packages.sh
# Makes the packages from Release builds with the program stripped, in build-packages/: the Linux
# .tar.gz, the Debian .deb (checked with lintian, pedantic, which must report no tag outside
# tools/lintian-allowed.txt), the Windows .zip and the Windows installer, .msi, with their
# SHA256SUMS. The same commit makes the same packages, bit for bit, wherever and whenever it is
# built. Where CIFRE_RELEASE_URL names the folder on the web that will hold the release's files,
# it also writes the installer's winget manifest, in build-packages/winget/ (made by
# tools/winget-manifest.sh). First installs, as root or with sudo, whatever it uses and is
# missing: the compiler, CMake and Ninja, what builds and checks the Debian package, and the
# Windows cross compiler and the installer's tools, but not Wine, which only the tests run; it
# says which before it does.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 0 0 "$@"
cd "$(dirname "$0")/.."
# The folders and files that CPack makes take their modes from it: the same for every caller.
umask 022
tools/install-build-tools.sh --program-only
tools/install-packages.sh dpkg-dev:dpkg-shlibdeps file:file lintian:lintian
tools/install-cross-tools.sh --packaging
cmake --workflow --preset package
cmake --workflow --preset package-windows
# What CPack's External generator tells the installer's script; no use to anyone after.
rm -f build-packages/*.json
echo "lintian, pedantic, on the Debian package (a tag outside tools/lintian-allowed.txt fails):"
report=$(lintian --pedantic --display-info --tag-display-limit 0 build-packages/*.deb 2>&1 |
  grep -v 'running with root privileges is not recommended' || true)
[ -z "$report" ] || echo "$report"
allowed=$(grep -v '^#' tools/lintian-allowed.txt | awk 'NF { print $1 }')
unexpected=$(echo "$report" | awk '/^[A-Z]: / { print $3 }' | sort -u |
  grep -vxF "$allowed" || true)
[ -z "$unexpected" ] || { echo "lintian reported tags that are not allowed: $unexpected"; exit 1; }
# What a user checks a download against.
(cd build-packages && sha256sum ./*.tar.gz ./*.deb ./*.zip ./*.msi | sed 's| \./| |' >SHA256SUMS)
rm -rf build-packages/winget
if [ -n "${CIFRE_RELEASE_URL:-}" ]; then
  tools/winget-manifest.sh build-packages/*.msi "$CIFRE_RELEASE_URL" build-packages/winget
  echo "The winget manifest, for $CIFRE_RELEASE_URL: build-packages/winget/"
else
  echo "No winget manifest: CIFRE_RELEASE_URL, where the release will be published, is not set."
fi
echo "Packages:"
ls -1 build-packages/*.tar.gz build-packages/*.deb build-packages/*.zip build-packages/*.msi \
  build-packages/SHA256SUMS
