#!/usr/bin/env bash
# Builds and runs every test on a Debian 12 machine (as root): installs what is
# missing, runs the portable tests natively under AddressSanitizer and UBSan,
# and cross-builds the Windows program and runs its tests under Wine; the two
# builds share the machine. Ends with one line: "N passed, N failed", counted
# in test cases over every pass.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${KANDREL_BUILD_DIR:-$ROOT/build}
JOBS=$(nproc)
# Tests that drive real input, take the foreground or use the clipboard run
# one at a time on each of these desktops (scripts/wine-env.sh).
DESKTOPS=$(( JOBS / 2 > 4 ? 4 : (JOBS / 2 < 2 ? 2 : JOBS / 2) ))

bash "$ROOT/scripts/setup.sh"
mkdir -p "$BUILD"

# A section's heading, with the seconds the run has taken so far.
heading() { echo "== $1 (at ${SECONDS} s)"; }
# A ctest log without its per-test progress lines.
show_log() { grep -Ev '^ *([0-9]+/[0-9]+ Test +#|Start +[0-9]+:)' "$1" || true; }
# Every test's whole output goes into the JUnit file, which the count reads.
CTEST_OUTPUT=(--output-on-failure --test-output-size-passed 1048576 --test-output-size-failed 1048576)

# The portable code under the sanitizers, in the background while the Windows
# program builds: its build and its tests fill the gaps the other leaves.
host_pass() {
  cmake -S "$ROOT" -B "$BUILD/host" -G Ninja -DKANDREL_HOST=ON >/dev/null &&
    cmake --build "$BUILD/host" -j "$JOBS" &&
    ctest --test-dir "$BUILD/host" -j "$JOBS" "${CTEST_OUTPUT[@]}" --output-junit "$BUILD/host-junit.xml"
}
rm -f "$BUILD/host-junit.xml"
host_pass > "$BUILD/host.log" 2>&1 &
host_pid=$!

heading "Windows build (mingw-w64)"
win_status=0
cmake -S "$ROOT" -B "$BUILD/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$BUILD/win" -j "$JOBS" || win_status=$?

host_status=0
wait "$host_pid" || host_status=$?
heading "host build (portable code, sanitizers) and its tests"
show_log "$BUILD/host.log" | grep -Ev '^\[[0-9]+/[0-9]+\] ' || true

sound_status=0
rm -f "$BUILD"/win/ctest*-junit.xml
if [ $win_status -eq 0 ]; then
  heading "Windows tests under Wine"
  # Tests labelled sound-device need a sound device: they run in a second
  # pass with Wine's null sound output (KANDREL_AUDIO=null); the first pass
  # runs the rest, where Wine has no sound device.
  run_wine_pass() {
    local log=$1; shift
    KANDREL_DESKTOPS=$DESKTOPS bash "$ROOT/scripts/wine-env.sh" "$BUILD/win" bash -c '
      log=$0; dir=$1; jobs=$2; shift 2
      ctest --test-dir "$dir" -j "$jobs" --resource-spec-file "$KANDREL_DESKTOPS_SPEC" \
        --output-junit "$dir/$log-junit.xml" "$@" > "$dir/$log.log" 2>&1 && exit 0
      status=$?
      # What failed, run once more with Wine'"'"'s own error reports on, for
      # the log only: the result above stands.
      WINEDEBUG=err+all,fixme+d2d ctest --test-dir "$dir" --resource-spec-file "$KANDREL_DESKTOPS_SPEC" \
        --rerun-failed --output-on-failure > "$dir/$log-rerun.log" 2>&1 || true
      exit $status' "$log" "$BUILD/win" "$JOBS" "${CTEST_OUTPUT[@]}" "$@"
  }
  run_wine_pass ctest -LE sound-device || win_status=$?
  show_log "$BUILD/win/ctest.log"
  KANDREL_AUDIO=null run_wine_pass ctest-sound -L sound-device || sound_status=$?
  show_log "$BUILD/win/ctest-sound.log"
  for pass in ctest ctest-sound; do
    if [ -s "$BUILD/win/$pass-rerun.log" ] && ! grep -q '100% tests passed' "$BUILD/win/$pass.log"; then
      heading "failed Windows tests run once more ($pass), with Wine's error output"
      cat "$BUILD/win/$pass-rerun.log" || true
    fi
  done
fi

heading "summary"
echo "host:    $(grep -E 'tests passed' "$BUILD/host.log" || echo 'no summary')"
echo "Windows: $(grep -E 'tests passed' "$BUILD/win/ctest.log" 2>/dev/null || echo 'no summary')"
echo "Windows, sound device: $(grep -E 'tests passed' "$BUILD/win/ctest-sound.log" 2>/dev/null || echo 'no summary')"
python3 "$ROOT/scripts/count-tests.py" "$BUILD/host-junit.xml" "$BUILD/win/ctest-junit.xml" "$BUILD/win/ctest-sound-junit.xml"
[ $host_status -eq 0 ] && [ $win_status -eq 0 ] && [ $sound_status -eq 0 ]
