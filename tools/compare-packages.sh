#!/usr/bin/env bash
# Usage: tools/compare-packages.sh FIRST_FOLDER SECOND_FOLDER
# Compares, byte for byte, the packages that tools/make-packages.sh made in two folders, and
# their SHA256SUMS; fails where any differs, and shows how: with diffoscope where it is
# installed, otherwise by the listings and the contents of the members, or says that it cannot
# be unpacked; fails where a package is in one folder only, or where the first holds none.
# Installs nothing, and leaves nothing behind.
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
    *.msi) msiinfo suminfo "$1" && msiinfo tables "$1" ;;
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
    *.msi) msidump --tables --streams --directory "$2" "$1" >/dev/null ;;
    *) cp "$1" "$2" ;;
  esac
}

# Says how the packages $1 and $2, which differ, differ: with diffoscope where it is installed,
# else by their listings and their unpacked members; or, in one line, that one cannot be
# unpacked.
show_difference() {
  rm -rf "$scratch"/*
  if ! unpack "$1" "$scratch/first" >/dev/null 2>&1 ||
    ! unpack "$2" "$scratch/second" >/dev/null 2>&1; then
    echo "differs, cannot unpack: $(basename "$1")"
    return
  fi
  echo "differs: $(basename "$1")"
  if command -v diffoscope >/dev/null 2>&1; then
    diffoscope "$1" "$2" || true
    return
  fi
  diff <(listing "$1") <(listing "$2") || true
  diff -r "$scratch/first" "$scratch/second" || true
}

# The packages' names in folder $1, and their sums', one a line.
names() {
  local package
  for package in "$1"/*.tar.gz "$1"/*.deb "$1"/*.zip "$1"/*.msi "$1"/SHA256SUMS; do
    [ ! -e "$package" ] || basename "$package"
  done
}

status=0
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
shopt -s nullglob
packages=("$first"/*.tar.gz "$first"/*.deb "$first"/*.zip "$first"/*.msi)
[ ${#packages[@]} -ne 0 ] || refuse "no packages in $first"
while read -r name; do
  if [ ! -e "$first/$name" ] || [ ! -e "$second/$name" ]; then
    echo "missing: $name, in $([ -e "$first/$name" ] && echo "$second" || echo "$first")"
    status=1
  elif cmp -s "$first/$name" "$second/$name"; then
    echo "the same: $name"
  else
    show_difference "$first/$name" "$second/$name"
    status=1
  fi
done < <({ names "$first"; names "$second"; } | sort -u)
exit "$status"
