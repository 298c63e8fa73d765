#!/usr/bin/env bash
# Sets up a Debian 12 machine (as root), builds the Windows program and shows
# the client doing its main job against the local demo download service:
#   bash scripts/run.sh          set-up, build, then the guided tour: the
#                                end-to-end driver walks the client through
#                                install, launch, update and uninstall;
#                                screenshots in build/win/demo/tour/
#   bash scripts/run.sh --show   set-up, build, then the client itself, until
#                                it is closed: on $DISPLAY when it answers,
#                                else on a private X display through VNC
# The exit code is the tour's (with --show, 0 once the client was closed).
# KANDREL_JOBS limits the build's parallel jobs (default: every core).
# While it runs, scripts/demo.sh changes what the service serves.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${KANDREL_BUILD_DIR:-$ROOT/build}
DEMO="$BUILD/win/demo"

mode=tour
case "${1:-}" in
  "") ;;
  --show) mode=show ;;
  *) echo "usage: bash scripts/run.sh [--show]" >&2; exit 2 ;;
esac

seconds() { date +%s; }

t0=$(seconds)
bash "$ROOT/scripts/setup.sh"
t1=$(seconds)
cmake -S "$ROOT" -B "$BUILD/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" >/dev/null
# The program, the sample product the demo's archives carry, and the driver.
cmake --build "$BUILD/win" -j "${KANDREL_JOBS:-$(nproc)}" --target kandrel kandrel_sample_product kandrel_driver
t2=$(seconds)

# The demo's prefix, its content (generated from the sample product) and the
# service on a free port, kept for later runs.
bash "$ROOT/scripts/demo.sh" service-up

if [ "$mode" = tour ]; then
  echo "== the tour: the driver walks the client through its main job"
  status=0
  bash "$ROOT/scripts/demo.sh" tour || status=$?
  t3=$(seconds)
  echo "== timings: set-up $((t1 - t0)) s, build $((t2 - t1)) s, tour $((t3 - t2)) s"
  if [ $status -eq 0 ]; then
    echo "== the tour passed; screenshots in $DEMO/tour/"
  else
    echo "== the tour FAILED (exit $status); what it saw is in $DEMO/tour/" >&2
  fi
  echo "== see the client yourself: bash scripts/run.sh --show"
  exit $status
fi

# --show: the client on a display a person can see.
exe=
for candidate in "$BUILD/win/app/kandrel.exe" "$BUILD/win/kandrel.exe"; do
  [ -f "$candidate" ] && { exe=$candidate; break; }
done
[ -n "$exe" ] || { echo "run: kandrel.exe was not built" >&2; exit 1; }

xvfb_pid=
vnc_pid=
stop_display() {
  [ -n "$vnc_pid" ] && kill "$vnc_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
}
trap stop_display EXIT

display=
if [ -n "${DISPLAY:-}" ] && timeout 5 xwd -root -silent -display "$DISPLAY" > /dev/null 2>&1; then
  display=$DISPLAY
  echo "== the client opens on your display $display"
else
  command -v x11vnc > /dev/null || {
    echo "== installing x11vnc (Debian's package) to show the client through VNC"
    apt-get install -y -q x11vnc > /dev/null
  }
  number=90
  while [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; do number=$((number + 1)); done
  Xvfb ":$number" -screen 0 1280x800x24 -nolisten tcp > /dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$number" ] && break; sleep 0.1; done
  display=":$number"
  port=5900
  while ss -ltn 2>/dev/null | grep -q ":$port "; do port=$((port + 1)); done
  x11vnc -display "$display" -localhost -rfbport "$port" -forever -shared -nopw -quiet > "$DEMO/x11vnc.log" 2>&1 &
  vnc_pid=$!
  echo "== no display here: the client runs on $display, shown by VNC on localhost:$port (this machine only)"
  echo "   from your own machine: ssh -L $port:localhost:$port $(id -un)@$(hostname -f 2>/dev/null || hostname)"
  echo "   then point any VNC viewer at localhost:$port (no password; it listens on this machine's loopback only)"
fi
echo "$display" > "$DEMO/display"
echo "== while it runs: bash scripts/demo.sh publish-update | client-update | service-down | service-up | refresh | reset | status"
echo "   the client's per-user folder and what it requested: bash scripts/demo.sh status"
echo "== close the client's window to end"
KANDREL_DISPLAY=$display KANDREL_TEST_SERVICE=0 bash "$ROOT/scripts/wine-env.sh" "$DEMO" \
  bash -c 'cd "$1" && KANDREL_SERVICE_HOST="localhost:$(cat "$1/service.port")" wine "$2"' _ "$DEMO" "$exe"
rm -f "$DEMO/display"
echo "== the client was closed"
