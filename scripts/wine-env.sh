#!/usr/bin/env bash
# Runs a command in the Windows test environment:
#   scripts/wine-env.sh [BUILD_DIR] COMMAND [ARGS...]
# It starts Xvfb on a free display, uses a private Wine prefix inside the build
# folder (made on first use, with font replacements), pins the locale (ANSI code
# page 1252), drops proxy variables, keeps one wineserver alive for the whole
# command, starts the local HTTPS test service when the tree has one (its test
# CA trusted inside the prefix only, imported whenever the prefix lacks the
# current one), makes the prefix's web browser scripts/record-url.sh (pages
# opened land in opened-urls.log beside the prefix), and cleans everything up
# afterwards. BUILD_DIR defaults to the
# --test-dir of a ctest command, else the current folder.
#
# KANDREL_DISPLAY=:N runs the command on that X display instead of a new Xvfb.
#
# KANDREL_DESKTOPS=N also sets up N desktops for tests that drive real input,
# take the foreground or use the clipboard: each a copy of the prefix with its
# own wineserver and Xvfb display, under BUILD_DIR/desktops/ID. The command
# gets KANDREL_DESKTOPS_DIR and KANDREL_DESKTOPS_SPEC, a CTest resource spec
# file offering them as the resource "desktop" (one test each at a time);
# scripts/wine-desktop.sh runs a test on the desktop CTest gave it.
#
# KANDREL_AUDIO=null gives Wine a sound device that plays into nothing: the
# command runs with HOME at a folder whose .asoundrc makes ALSA's default
# output the null device (the prefix is named by WINEPREFIX, so it stays the
# same). Without it Wine has no sound device on these machines.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

build_dir=
if [ $# -gt 0 ] && [ -d "$1" ]; then
  build_dir=$(cd "$1" && pwd); shift
else
  prev=
  for arg in "$@"; do
    [ "$prev" = --test-dir ] && build_dir=$(cd "$arg" && pwd)
    prev=$arg
  done
fi
[ -n "$build_dir" ] || build_dir=$PWD

unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY ftp_proxy no_proxy NO_PROXY all_proxy ALL_PROXY
# Wine takes its code pages from the locale: C.UTF-8 gives ANSI 1252, OEM 437.
unset LC_ALL LC_CTYPE LC_MESSAGES
export LANG=C.UTF-8
export WINEPREFIX="$build_dir/wineprefix"
case "${KANDREL_AUDIO:-}" in
  "") ;;
  null)
    audio_home="$build_dir/audio-null-home"
    mkdir -p "$audio_home"
    echo 'pcm.!default { type null }' > "$audio_home/.asoundrc"
    export HOME="$audio_home"
    ;;
  *) echo "wine-env: KANDREL_AUDIO=$KANDREL_AUDIO is not known (null is)" >&2; exit 1 ;;
esac
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINEDEBUG=${WINEDEBUG:--all}
export WINEARCH=win64
# Mesa's shader disk cache slows process exit enough for Wine to kill GPU
# tests that have already passed.
export MESA_SHADER_CACHE_DISABLE=true

desktop_pids=()
cleanup() {
  if declare -F kandrel_stop_https_server >/dev/null; then kandrel_stop_https_server || true; fi
  wineserver -k 2>/dev/null || true
  local desktop
  for desktop in "${desktop_prefixes[@]}"; do
    WINEPREFIX=$desktop wineserver -k 2>/dev/null || true
  done
  [ -n "${xvfb_pid:-}" ] && kill "$xvfb_pid" 2>/dev/null || true
  [ ${#desktop_pids[@]} -gt 0 ] && kill "${desktop_pids[@]}" 2>/dev/null || true
}
desktop_prefixes=()
trap cleanup EXIT

# Starts Xvfb on a free display. The server picks the number itself and says
# which once it listens there (-displayfd): it claims the number atomically,
# whereas a number picked here from the lock files could be picked by another
# start at the same moment, and the loser's Xvfb only exits after both took
# the winner's display for theirs. Sets started_display (":N") and started_pid.
start_xvfb() {
  local fifo_dir number=
  fifo_dir=$(mktemp -d)
  mkfifo "$fifo_dir/display"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$fifo_dir/display" >/dev/null 2>&1 &
  started_pid=$!
  # A line once it listens; the end of the file if it could not start.
  read -r number < "$fifo_dir/display" || true
  rm -rf "$fifo_dir"
  [ -n "$number" ] || { echo "wine-env: Xvfb did not start" >&2; exit 1; }
  started_display=":$number"
}

if [ -n "${KANDREL_DISPLAY:-}" ]; then
  # A display the caller made (scripts/run.sh --show): use it, start none.
  export DISPLAY=$KANDREL_DISPLAY
else
  start_xvfb
  xvfb_pid=$started_pid
  export DISPLAY=$started_display
fi

if [ ! -f "$WINEPREFIX/.kandrel-ready" ]; then
  echo "wine-env: making Wine prefix $WINEPREFIX"
  rm -rf "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1
  # Wine ships neither "Segoe UI" nor "Consolas": map them so text draws and
  # metrics stay the same from run to run.
  fonts_reg="$WINEPREFIX/kandrel-fonts.reg"
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n"Segoe UI"="Liberation Sans"\r\n"Consolas"="Liberation Mono"\r\n' > "$fonts_reg"
  wine regedit "$fonts_reg" >/dev/null 2>&1
  wineserver -w
  touch "$WINEPREFIX/.kandrel-ready"
fi
# Pages the programs open go to the project's recorder instead of a browser
# (the prefix outlives runs: set again when the recorder moved).
browser="$ROOT/scripts/record-url.sh"
if ! cmp -s <(printf '%s' "$browser") "$WINEPREFIX/.kandrel-browser" 2>/dev/null; then
  wine reg add 'HKCU\Software\Wine\WineBrowser' /v Browsers /d "$browser" /f >/dev/null 2>&1 &&
    printf '%s' "$browser" > "$WINEPREFIX/.kandrel-browser"
fi
# Xvfb runs no window manager. In Wine's managed mode every window that is
# hidden waits 2 s for one to withdraw it ("wait_for_withdrawn_state ... wait
# timed out"), so on a display of our own Wine places its windows itself. On
# a display the caller gives, a window manager may run: managed, as Wine's
# default.
managed=Y
[ -z "${KANDREL_DISPLAY:-}" ] && managed=N
if [ "$(cat "$WINEPREFIX/.kandrel-managed" 2>/dev/null)" != "$managed" ]; then
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d "$managed" /f >/dev/null 2>&1 &&
    echo "$managed" > "$WINEPREFIX/.kandrel-managed"
fi
# A program that crashes ends, with Wine's report of the fault in its error
# output, instead of waiting behind Wine's crash dialog for a click that never
# comes (alive, it keeps its windows, files and single-instance name).
if [ ! -f "$WINEPREFIX/.kandrel-no-crash-dialog" ]; then
  wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f >/dev/null 2>&1 &&
    touch "$WINEPREFIX/.kandrel-no-crash-dialog"
fi

# The test CA, trusted inside the prefix (the service starts further down).
test_service=${KANDREL_TEST_SERVICE:-1}
if [ -f "$ROOT/tests/net/server-env.sh" ]; then
  # shellcheck source=/dev/null
  KANDREL_TEST_SERVICE=0 source "$ROOT/tests/net/server-env.sh"
fi

# A server that an earlier command left running still lingers for a few
# seconds and refuses a second one: wait for it to go, which also writes the
# prefix's registry to its files before the desktops copy them.
wineserver -w

# Starts Wine's own background processes now, with their output away from
# ours: started by a test they would inherit its pipes and keep them open.
start_wineserver() {
  wineserver -p && wine cmd.exe /c exit >/dev/null 2>&1 </dev/null
}

if [ -n "${KANDREL_DESKTOPS:-}" ] && [ "$KANDREL_DESKTOPS" -gt 0 ]; then
  export KANDREL_DESKTOPS_DIR="$build_dir/desktops"
  export KANDREL_DESKTOPS_SPEC="$KANDREL_DESKTOPS_DIR/resources.json"
  rm -rf "$KANDREL_DESKTOPS_DIR"
  mkdir -p "$KANDREL_DESKTOPS_DIR"
  spec=
  for id in $(seq 0 $((KANDREL_DESKTOPS - 1))); do
    desktop="$KANDREL_DESKTOPS_DIR/$id"
    mkdir -p "$desktop"
    # A fresh copy each run, so no test sees what an earlier run left. Wine
    # never writes into its own system folder, so that part is shared by
    # hard links; the registry and the users' folders are copied.
    mkdir -p "$desktop/wineprefix/drive_c"
    cp -al "$WINEPREFIX/drive_c/windows" "$desktop/wineprefix/drive_c/"
    (cd "$WINEPREFIX" && find . -mindepth 1 -maxdepth 1 ! -name drive_c -exec cp -a {} "$desktop/wineprefix/" \;)
    (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 -maxdepth 1 ! -name windows -exec cp -a {} "$desktop/wineprefix/drive_c/" \;)
    start_xvfb
    desktop_pids+=("$started_pid")
    echo "$started_display" > "$desktop/display"
    desktop_prefixes+=("$desktop/wineprefix")
    (export WINEPREFIX="$desktop/wineprefix" DISPLAY=$started_display; start_wineserver)
    spec="$spec${spec:+,}{\"id\":\"$id\",\"slots\":1}"
  done
  printf '{"version":{"major":1,"minor":0},"local":[{"desktop":[%s]}]}\n' "$spec" > "$KANDREL_DESKTOPS_SPEC"
fi

start_wineserver
if [ "$test_service" != 0 ] && declare -F kandrel_start_https_server >/dev/null; then
  kandrel_start_https_server || true
fi

"$@"
