#!/usr/bin/env bash
# Runs a Windows program under Wine on the desktop that CTest gave the test:
#   scripts/wine-desktop.sh PROGRAM [ARGS...]
# CTest names the desktop in CTEST_RESOURCE_GROUP_0_DESKTOP ("id:N,slots:1",
# from the resource spec that scripts/wine-env.sh writes with KANDREL_DESKTOPS);
# desktop N is a Wine prefix, wineserver and X display of its own, used by one
# test at a time. Without a desktop (ctest run without the resource spec) the
# program runs in the caller's environment.
set -euo pipefail

if [ -n "${CTEST_RESOURCE_GROUP_0_DESKTOP:-}" ] && [ -n "${KANDREL_DESKTOPS_DIR:-}" ]; then
  id=${CTEST_RESOURCE_GROUP_0_DESKTOP#id:}
  id=${id%%,*}
  desktop="$KANDREL_DESKTOPS_DIR/$id"
  [ -f "$desktop/display" ] || { echo "wine-desktop: desktop $id is not set up in $KANDREL_DESKTOPS_DIR" >&2; exit 1; }
  export WINEPREFIX="$desktop/wineprefix"
  DISPLAY=$(cat "$desktop/display")
  export DISPLAY
fi
exec wine "$@"
