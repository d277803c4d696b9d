#!/usr/bin/env bash
# Usage: tools/compare-packages.sh FIRST_FOLDER SECOND_FOLDER
# Compares, byte for byte, the packages that tools/make-packages.sh made in two folders, and
# their SHA256SUMS; fails where any differs, and shows how: with diffoscope where it is
# installed, otherwise by the listings and the contents of the members. Installs nothing.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 2 2 "$@"
first=${arguments[0]}
second=${arguments[1]}

# A package's members, one a line with their modes, owners, sizes and times.
listing() {
  case $1 in
    *.deb) dpkg-deb --contents "$1" ;;
    *.tar.gz) tar -tvzf "$1" ;;
    *.zip) python3 -c 'import sys, zipfile
for member in zipfile.ZipFile(sys.argv[1]).infolist():
    print(member.filename, member.date_time, oct(member.external_attr >> 16),
          member.file_size)' "$1" ;;
    *) cat "$1" ;;
  esac
}

unpack() {
  mkdir -p "$2"
  case $1 in
    *.deb) dpkg-deb --raw-extract "$1" "$2" ;;
    *.tar.gz) tar -xzf "$1" -C "$2" ;;
    *.zip) python3 -m zipfile -e "$1" "$2" ;;
    *) cp "$1" "$2" ;;
  esac
}

show_difference() {
  if command -v diffoscope >/dev/null 2>&1; then
    diffoscope "$1" "$2" || true
    return
  fi
  diff <(listing "$1") <(listing "$2") || true
  local scratch
  scratch=$(mktemp -d)
  unpack "$1" "$scratch/first"
  unpack "$2" "$scratch/second"
  diff -r "$scratch/first" "$scratch/second" || true
  rm -rf "$scratch"
}

status=0
shopt -s nullglob
packages=("$first"/*.tar.gz "$first"/*.deb "$first"/*.zip "$first"/SHA256SUMS)
[ ${#packages[@]} -ne 0 ] || refuse "no packages in $first"
for package in "${packages[@]}"; do
  name=$(basename "$package")
  if cmp -s "$package" "$second/$name"; then
    echo "the same: $name"
  else
    echo "differs: $name"
    [ -e "$second/$name" ] && show_difference "$package" "$second/$name"
    status=1
  fi
done
exit "$status"
