#!/usr/bin/env bash
# The local demo download service and the demo's client state:
#   bash scripts/demo.sh COMMAND
#     service-up       start the service (the first time: make the demo's Wine
#                      prefix and test CA, generate the content, serve v1)
#     service-down     stop it; service-up starts it again on the same port
#     publish-update   serve the "update" scenario (Orbit 1.1)
#     client-update    serve the "client" scenario (a newer client, 1.2.0)
#     refresh          start kandrel.exe a second time: the running client shows
#                      itself, reloads its lists and synchronises again
#     reset            serve v1 again, remove the demo's per-user folder and
#                      window placement
#     status           the service, the client's per-user folder with user.jsn,
#                      the last requests and the pages the client opened
#     tour             reset, then the guided tour (what scripts/run.sh runs)
# Everything lives under build/win/demo/ (KANDREL_BUILD_DIR replaces build/):
#   scenarios/NAME/   the prepared served trees (demo/make_demo.py)
#   served/           the folder the service serves
#   wineprefix/       the demo's own Wine prefix, kept between runs
#   test-ca/          the CA the prefix trusts and the service's certificate
#   service.port      the port, kept for every later start
#   requests.log      the service's request log (one JSON object per line)
#   opened-urls.log   the pages the client opened (the prefix's web browser
#                     records them instead of showing them)
#   display           the X display the client runs on (refresh uses it)
#   tour/             the tour's screenshots
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=$(realpath -m "${KANDREL_BUILD_DIR:-$ROOT/build}")
DEMO="$BUILD/win/demo"
SAMPLE_EXE="$DEMO/sample_product/kandrel_sample_product.exe"
SERVED="$DEMO/served"
PORT_FILE="$DEMO/service.port"
PID_FILE="$DEMO/service.pid"
REQUEST_LOG="$DEMO/requests.log"
SERVER_SCRIPT="$ROOT/tests/net/https_server.py"
# The catalogue goes last when a scenario is published: a client that sees the
# new catalogue then finds the archives it names.
CATALOGUE=download/Rb7qLmW2

fail() { echo "demo: $*" >&2; exit 1; }

service_pid() {
  local pid
  [ -s "$PID_FILE" ] || return 1
  pid=$(cat "$PID_FILE")
  # Only our own server counts: a pid that was reused by another program is not it.
  tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null | grep -qF -- "$SERVER_SCRIPT --root $SERVED " || return 1
  echo "$pid"
}

# The demo's prefix and test CA, made by the Windows test environment (which
# imports the CA into the prefix); no test service is started for it.
ensure_prefix() {
  [ -s "$DEMO/test-ca/server.pem" ] && [ -f "$DEMO/wineprefix/.kandrel-ready" ] && return 0
  [ -d "$DEMO" ] || fail "no Windows build in $BUILD/win: run scripts/run.sh first"
  KANDREL_TEST_SERVICE=0 bash "$ROOT/scripts/wine-env.sh" "$DEMO" true
}

# Regenerated when missing or older than the sample product or the generator.
ensure_scenarios() {
  local generator="$ROOT/demo/make_demo.py"
  [ -f "$SAMPLE_EXE" ] || fail "the sample product is not built ($SAMPLE_EXE): run scripts/run.sh first"
  if [ -d "$DEMO/scenarios/v1" ] && [ ! "$SAMPLE_EXE" -nt "$DEMO/scenarios/v1" ] &&
     [ ! "$generator" -nt "$DEMO/scenarios/v1" ]; then
    return 0
  fi
  echo "demo: generating the demo content in $DEMO/scenarios"
  python3 "$generator" --product-exe "$SAMPLE_EXE" "$DEMO"
}

# Copies a scenario into the served folder one file at a time: each lands
# under a temporary name beside its place and is renamed over the old one, so
# the service never serves a torn file. Files the scenario lacks are removed.
publish() {
  local scenario="$DEMO/scenarios/$1" relative
  [ -d "$scenario" ] || fail "no scenario $1 in $DEMO/scenarios"
  mkdir -p "$SERVED"
  while IFS= read -r relative; do
    [ "$relative" = "$CATALOGUE" ] && continue
    place "$scenario" "$relative"
  done < <(cd "$scenario" && find . -type f -printf '%P\n' | sort)
  place "$scenario" "$CATALOGUE"
  while IFS= read -r relative; do
    [ -f "$scenario/$relative" ] || rm -f "$SERVED/$relative"
  done < <(cd "$SERVED" && find . -type f -printf '%P\n')
  echo "demo: serving the $1 scenario from $SERVED"
}

place() {
  local source="$1/$2" target="$SERVED/$2"
  mkdir -p "$(dirname "$target")"
  cmp -s "$source" "$target" && return 0
  cp "$source" "$target.publishing"
  mv -f "$target.publishing" "$target"
}

service_up() {
  local pid
  if pid=$(service_pid); then
    echo "demo: the service already runs (https://localhost:$(cat "$PORT_FILE"), pid $pid)"
    return 0
  fi
  ensure_prefix
  ensure_scenarios
  [ -d "$SERVED" ] || publish v1
  local port=0 started="$DEMO/service.started"
  [ -s "$PORT_FILE" ] && port=$(cat "$PORT_FILE")
  rm -f "$started"
  # Its own session, so it outlives this script and the terminal.
  setsid python3 "$SERVER_SCRIPT" --root "$SERVED" \
    --cert "$DEMO/test-ca/server.pem" --key "$DEMO/test-ca/server.key" \
    --log "$REQUEST_LOG" --port-file "$started" --port "$port" \
    > "$DEMO/service.out" 2>&1 < /dev/null &
  pid=$!
  for _ in $(seq 100); do
    [ -s "$started" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  if [ ! -s "$started" ]; then
    kill "$pid" 2>/dev/null || true
    cat "$DEMO/service.out" >&2
    fail "the service did not start on port $port"
  fi
  mv -f "$started" "$PORT_FILE"
  echo "$pid" > "$PID_FILE"
  echo "demo: service up at https://localhost:$(cat "$PORT_FILE") (KANDREL_SERVICE_HOST=localhost:$(cat "$PORT_FILE"))"
  echo "demo: serving $SERVED, requests logged in $REQUEST_LOG"
  echo "demo: the client's per-user folder: $(user_folder)"
}

service_down() {
  local pid
  if ! pid=$(service_pid); then
    echo "demo: the service is not running"
    rm -f "$PID_FILE"
    return 0
  fi
  kill "$pid"
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$pid" 2>/dev/null && fail "the service (pid $pid) did not stop"
  rm -f "$PID_FILE"
  echo "demo: service down (port $(cat "$PORT_FILE") kept for service-up)"
}

# Runs a Wine command in the demo's prefix. A client running there keeps its
# own wineserver, which this joins instead of ending it.
demo_wine() {
  WINEPREFIX="$DEMO/wineprefix" WINEARCH=win64 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    LANG=C.UTF-8 "$@"
}

# The client's per-user folder as a Unix path, asked from Wine (%APPDATA%
# of the prefix's user, then winepath), never guessed.
user_folder() {
  local appdata folder
  appdata=$(demo_wine wine cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
  [ -n "$appdata" ] && [ "$appdata" != "%APPDATA%" ] || fail "could not ask Wine for %APPDATA%"
  folder=$(demo_wine winepath -u "$appdata\\Tavrik" 2>/dev/null)
  case "$folder" in
    "$DEMO/wineprefix/"*/Tavrik) ;;
    *) fail "the per-user folder $folder lies outside the demo prefix" ;;
  esac
  echo "$folder"
}

reset_client() {
  if [ -d "$DEMO/scenarios/v1" ]; then
    publish v1
  fi
  if [ ! -f "$DEMO/wineprefix/.kandrel-ready" ]; then
    echo "demo: no demo prefix yet, nothing to reset"
    return 0
  fi
  local user_folder
  user_folder=$(user_folder)
  if [ -e "$user_folder" ]; then
    rm -rf "$user_folder"
    echo "demo: removed the per-user folder $user_folder"
  else
    echo "demo: no per-user folder at $user_folder"
  fi
  if demo_wine wine reg query 'HKCU\Software\Orlessan\Kandrel' >/dev/null 2>&1; then
    demo_wine wine reg delete 'HKCU\Software\Orlessan\Kandrel' /f >/dev/null 2>&1 ||
      fail "could not remove HKCU\\Software\\Orlessan\\Kandrel"
    echo "demo: removed the window placement (HKCU\\Software\\Orlessan\\Kandrel)"
  else
    echo "demo: no window placement stored"
  fi
}

# The client program: KANDREL_CLIENT_EXE (the end-to-end tests' own demo
# lives apart from the build), else the build's.
client_exe() {
  local exe
  for exe in ${KANDREL_CLIENT_EXE:+"$KANDREL_CLIENT_EXE"} "$BUILD/win/app/kandrel.exe" "$BUILD/win/kandrel.exe"; do
    [ -f "$exe" ] && { echo "$exe"; return 0; }
  done
  fail "kandrel.exe is not built in $BUILD/win: run scripts/run.sh first"
}

# The second start: the running client brings itself forward and exits this
# one at once. With no client running, the one started here stays open.
refresh() {
  local exe display pid
  exe=$(client_exe)
  display=${KANDREL_DEMO_DISPLAY:-}
  [ -n "$display" ] || display=$(cat "$DEMO/display" 2>/dev/null || true)
  [ -n "$display" ] || display=${DISPLAY:-}
  [ -n "$display" ] || fail "no display known for the client (start it with scripts/run.sh --show)"
  [ -s "$PORT_FILE" ] || fail "the service was never started: bash scripts/demo.sh service-up"
  ( cd "$DEMO" && DISPLAY=$display KANDREL_SERVICE_HOST="localhost:$(cat "$PORT_FILE")" \
      demo_wine setsid wine "$exe" > /dev/null 2>&1 < /dev/null ) &
  pid=$!
  for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "demo: no client was running on $display; the one started now stays open"
  else
    echo "demo: second start done: the running client shows itself and synchronises again"
  fi
}

status() {
  local pid
  if pid=$(service_pid); then
    echo "service:        up at https://localhost:$(cat "$PORT_FILE") (pid $pid), serving $SERVED"
  else
    echo "service:        down (port $(cat "$PORT_FILE" 2>/dev/null || echo 'not chosen yet'))"
  fi
  if [ -f "$DEMO/wineprefix/.kandrel-ready" ]; then
    local folder
    folder=$(user_folder)
    echo "per-user folder: $folder"
    if [ -f "$folder/user.jsn" ]; then
      echo "user.jsn:"
      tr -d '\r' < "$folder/user.jsn" | sed 's/^/    /'
      echo
    fi
  fi
  echo "request log:    $REQUEST_LOG"
  [ -f "$REQUEST_LOG" ] && tail -n 5 "$REQUEST_LOG" | python3 -c '
import json, sys
for line in sys.stdin:
    r = json.loads(line)
    print("    %s %s -> %s" % (r["method"], r["path"], r["status"]))'
  echo "opened pages:   $DEMO/opened-urls.log"
  [ -f "$DEMO/opened-urls.log" ] && sed 's/^/    /' "$DEMO/opened-urls.log"
  return 0
}

tour() {
  service_up
  reset_client
  KANDREL_TEST_SERVICE=0 bash "$ROOT/scripts/wine-env.sh" "$DEMO" \
    python3 "$ROOT/tests/e2e/journey.py" --build "$BUILD/win" --demo-build "$BUILD" --tour "$DEMO/tour" main
}

case "${1:-}" in
  service-up) service_up ;;
  service-down) service_down ;;
  publish-update) ensure_scenarios; publish update ;;
  client-update) ensure_scenarios; publish client ;;
  reset) reset_client ;;
  refresh) refresh ;;
  status) status ;;
  tour) tour ;;
  *)
    awk 'NR > 1 && /^#/ { sub(/^# ?/, ""); print; next } NR > 1 { exit }' "${BASH_SOURCE[0]}" >&2
    exit 2
    ;;
esac
