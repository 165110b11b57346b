#!/bin/sh
# Runs Windows programs under Wine in a private prefix, for CTest.
#
#   wine.sh PREFIX start          make the prefix if needed; keep one
#                                 wineserver (and Wine's own services)
#                                 alive until stop
#   wine.sh PREFIX run PROGRAM..  run PROGRAM with its arguments
#   wine.sh PREFIX stop           end that wineserver and wait for it
#
# CTest uses "PREFIX run" as the cross-compiling emulator.  Without a
# running server every Wine start pays for booting Wine's services again.
set -eu
[ $# -ge 2 ] || { echo "usage: $0 PREFIX start|run PROGRAM...|stop" >&2; exit 2; }
WINEPREFIX=$1
action=$2
shift 2
export WINEPREFIX
export WINEDEBUG=-all
# No Mono or Gecko: nothing asks to install them.
export WINEDLLOVERRIDES="mscoree,mshtml="

case $action in
  start)
    mkdir -p "$WINEPREFIX"
    # A server left lingering would not take the persistence; replace it.
    # It forks into the background, and nothing it or Wine's services
    # inherit may hold the caller's output open.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    wineserver -p </dev/null >/dev/null 2>&1 ||
      { echo "$0: wineserver does not start for $WINEPREFIX" >&2; exit 1; }
    wine wineboot.exe </dev/null >/dev/null 2>&1 ||
      { echo "$0: Wine does not start in $WINEPREFIX" >&2; exit 1; }
    ;;
  run)
    # With the address space laid out at random, now and then something
    # lands where Wine maps its shared user data and the program does not
    # start ("Application could not be started"); laid out the same each
    # time, it always does.  setarch may be refused inside a container.
    if setarch -R true 2>/dev/null; then
      exec setarch -R wine "$@"
    fi
    exec wine "$@"
    ;;
  stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1 || true
    ;;
  *)
    echo "$0: unknown action $action" >&2
    exit 2
    ;;
esac
