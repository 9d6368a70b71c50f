#!/usr/bin/env bash
# Runs one Windows program of the cross build under wine: the CTest emulator of the mingw build.
#   wine-run.sh PROGRAM.exe [ARGS...]   or   wine-run.sh --init (only starts the session)
# Needs an X display (scripts/test-windows.sh runs the whole suite inside one Xvfb). The wine prefix
# is $WINEPREFIX, or wine-prefix in the build folder holding the program; it is made on first use.
set -uo pipefail

if [ -z "${WINEPREFIX:-}" ]; then
  build=$(dirname "$(realpath "$1")")
  while [ "$build" != / ] && [ ! -f "$build/CMakeCache.txt" ]; do build=$(dirname "$build"); done
  if [ "$build" = / ]; then
    echo "wine-run.sh: $1 is not inside a build folder; set WINEPREFIX" >&2
    exit 2
  fi
  export WINEPREFIX="$build/wine-prefix"
fi
if [ -z "${DISPLAY:-}" ]; then
  echo "wine-run.sh: no X display; run the Windows tests through scripts/test-windows.sh" >&2
  exit 2
fi
export WINEDEBUG=-all
export WINEARCH=win64
export LANG=C.UTF-8
# No .NET or HTML engine: their installers would ask to download them.
export WINEDLLOVERRIDES="mscoree=;mshtml="

# Starts the wine session (making the prefix on first use) with its system processes detached from
# this script's output: they outlive the program, and a pipe they held open would never end.
start_session() {
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    /usr/bin/wine wineboot </dev/null >/dev/null 2>&1
  ) 9>"$WINEPREFIX.lock"
}
if [ "$1" = --init ]; then
  start_session
  exit 0
fi
[ -f "$WINEPREFIX/system.reg" ] || start_session

# Windows programs write CRLF line ends; the tools reading this output expect LF.
/usr/bin/wine "$@" | tr -d '\r'
exit "${PIPESTATUS[0]}"
