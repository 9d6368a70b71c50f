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

# Makes the prefix and waits until its first session has ended: wineboot returns while the new
# prefix is still being set up, and a program started then can hang for good.
make_prefix() {
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      /usr/bin/wine wineboot -i </dev/null >/dev/null 2>&1
      /usr/bin/wineserver -w
    fi
  ) 9>"$WINEPREFIX.lock"
}
# A session that outlives the programs (ended by wineserver -k), its system processes started now
# and detached from any output: a program's pipe they inherited would never end.
if [ "$1" = --init ]; then
  make_prefix
  /usr/bin/wineserver -p
  /usr/bin/wine wineboot </dev/null >/dev/null 2>&1
  exit 0
fi
[ -f "$WINEPREFIX/system.reg" ] || make_prefix

# Windows programs write CRLF line ends; the tools reading this output expect LF.
/usr/bin/wine "$@" | tr -d '\r'
exit "${PIPESTATUS[0]}"
