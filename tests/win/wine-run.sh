#!/usr/bin/env bash
# Runs one Windows program of the cross build under wine: the CTest emulator of the mingw build.
#   wine-run.sh PROGRAM.exe [ARGS...]   or   wine-run.sh --init (only makes the wine prefix)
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

if [ ! -f "$WINEPREFIX/system.reg" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    [ -f "$WINEPREFIX/system.reg" ] || /usr/bin/wine wineboot --init >/dev/null 2>&1
    /usr/bin/wineserver --wait
  ) 9>"$WINEPREFIX.lock"
fi
[ "$1" = --init ] && exit 0

# Windows programs write CRLF line ends; the tools reading this output expect LF.
/usr/bin/wine "$@" | tr -d '\r'
exit "${PIPESTATUS[0]}"
