#!/usr/bin/env bash
# Usage: tools/install-packages.sh PACKAGE[:COMMAND]...
# Installs the Debian packages named that are not installed yet, without the packages they
# merely recommend, as root or with sudo, saying first which, and what they need with them;
# does nothing, and needs no network, when all of them are there. It waits up to ten minutes for
# another apt to finish, and stops, saying why, where apt could not install them. COMMAND is
# what the package puts on PATH: where dpkg-query is missing (not a Debian system), the commands
# are checked instead, and the packages whose commands are missing are named, for installing
# their equivalents by hand.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 1 "" "$@"

packages=()
for argument in "${arguments[@]}"; do
  packages+=("${argument%%:*}")
done

if ! command -v dpkg-query >/dev/null 2>&1; then
  missing_commands=()
  missing_packages=()
  for argument in "${arguments[@]}"; do
    if [[ $argument == *:* ]] && ! command -v "${argument#*:}" >/dev/null 2>&1; then
      missing_commands+=("${argument#*:}")
      missing_packages+=("${argument%%:*}")
    fi
  done
  [ ${#missing_commands[@]} -eq 0 ] && exit 0
  echo "Not a Debian system, and these commands are missing: ${missing_commands[*]}" >&2
  echo "Install the equivalents of these Debian packages by hand: ${missing_packages[*]}" >&2
  exit 1
fi

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

# sudo resets the environment: the setting goes after it, on the command itself.
if [ "$(id -u)" -eq 0 ]; then
  as_root=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo DEBIAN_FRONTEND=noninteractive)
else
  echo "Installing packages needs root, and sudo is not here. As root, run:" >&2
  echo "  apt-get update && apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
# Another apt at work (Debian's daily update often runs at boot) holds its locks: wait for it,
# for a while, rather than fail at once. apt waits for dpkg's lock where it is told to, but not
# for the package lists' lock, which updating them takes: that one is tried again here. What the
# packages merely recommend is left out: nothing here needs it.
most_seconds=600
apt_get=("${as_root[@]}" apt-get -o DPkg::Lock::Timeout=$most_seconds)
install=(install -y --no-install-recommends "${missing[@]}")
waited=0
until complaint=$("${apt_get[@]}" update -q 2>&1 >/dev/null); do
  if [[ $complaint != *"Could not get lock"* ]] || [ "$waited" -ge "$most_seconds" ]; then
    echo "$complaint" >&2
    exit 1
  fi
  [ "$waited" -eq 0 ] && echo "Waiting for another apt to let go of the package lists..."
  sleep 2
  waited=$((waited + 2))
done
if ! simulated=$("${apt_get[@]}" --simulate "${install[@]}" 2>&1); then
  echo "apt cannot install ${missing[*]}:" >&2
  echo "$simulated" >&2
  exit 1
fi
mapfile -t all < <(awk '/^Inst / { print $2 }' <<<"$simulated")
echo "Installing: ${missing[*]}; with what they need, apt installs: ${all[*]}"
"${apt_get[@]}" "${install[@]}"
