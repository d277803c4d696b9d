#!/usr/bin/env bash
# Usage: tools/wine-server.sh PREFIX start|stop
# Prepares a fresh Wine prefix and keeps its server running for the tests, or stops it. Wine's
# own messages go to /dev/null, so that none reaches a test's compared output, and a server that
# outlives the tests would otherwise hold their pipes open.
set -euo pipefail
. "$(dirname "$0")/options.sh"
check_arguments "" 2 2 "$@"
export WINEPREFIX="${arguments[0]}" WINEDEBUG=-all
case "${arguments[1]}" in
  start)
    mkdir -p "$WINEPREFIX"
    # A server left over from an earlier run would keep this one from starting.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1
    wineboot -i </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
  *) refuse "unknown action '${arguments[1]}'" ;;
esac
