#!/usr/bin/env bash
# Builds and runs every test on a Debian 12 machine (as root): installs what is
# missing, runs the portable tests natively under AddressSanitizer and UBSan,
# then cross-builds the Windows program and runs its tests under Wine.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${KANDREL_BUILD_DIR:-$ROOT/build}
JOBS=$(nproc)

bash "$ROOT/scripts/setup.sh"

# A ctest log without its per-test progress lines.
show_log() { grep -Ev '^ *([0-9]+/[0-9]+ Test +#|Start +[0-9]+:)' "$1" || true; }

echo "== host build (portable code, sanitizers)"
cmake -S "$ROOT" -B "$BUILD/host" -G Ninja -DKANDREL_HOST=ON >/dev/null
cmake --build "$BUILD/host" -j "$JOBS"
host_status=0
ctest --test-dir "$BUILD/host" -j "$JOBS" --output-on-failure > "$BUILD/host-ctest.log" 2>&1 || host_status=$?
show_log "$BUILD/host-ctest.log"

echo "== Windows build (mingw-w64), tests under Wine"
cmake -S "$ROOT" -B "$BUILD/win" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$ROOT/cmake/mingw-w64.cmake" >/dev/null
cmake --build "$BUILD/win" -j "$JOBS"
win_status=0
# Wine's Direct3D on a loaded machine now and then hangs a test process that
# passes when run again, so a test gets a second try before it counts as failed.
# Tests labelled sound-device need a sound device: they run in a second pass
# with Wine's null sound output (KANDREL_AUDIO=null); the first pass runs the
# rest, where Wine has no sound device.
run_wine_pass() {
  local log=$1; shift
  bash "$ROOT/scripts/wine-env.sh" "$BUILD/win" bash -c '
    log=$0; dir=$1; jobs=$2; shift 2
    ctest --test-dir "$dir" -j "$jobs" --repeat until-pass:2 --output-on-failure "$@" > "$dir/$log.log" 2>&1 && exit 0
    status=$?
    # Run what failed again with Wine'"'"'s own error reports on, for the log.
    WINEDEBUG=err+all,fixme+d2d ctest --test-dir "$dir" --rerun-failed --output-on-failure > "$dir/$log-rerun.log" 2>&1 || true
    exit $status' "$log" "$BUILD/win" "$JOBS" "$@"
}
run_wine_pass ctest -LE sound-device || win_status=$?
show_log "$BUILD/win/ctest.log"
sound_status=0
KANDREL_AUDIO=null run_wine_pass ctest-sound -L sound-device || sound_status=$?
show_log "$BUILD/win/ctest-sound.log"
for pass in ctest ctest-sound; do
  if [ -s "$BUILD/win/$pass-rerun.log" ] && ! grep -q '100% tests passed' "$BUILD/win/$pass.log"; then
    echo "== failed Windows tests again ($pass), with Wine's error output"
    cat "$BUILD/win/$pass-rerun.log" || true
  fi
done

echo "== summary"
echo "host:    $(grep -E 'tests passed' "$BUILD/host-ctest.log" || echo 'no summary')"
echo "Windows: $(grep -E 'tests passed' "$BUILD/win/ctest.log" || echo 'no summary')"
echo "Windows, sound device: $(grep -E 'tests passed' "$BUILD/win/ctest-sound.log" || echo 'no summary')"
[ $host_status -eq 0 ] && [ $win_status -eq 0 ] && [ $sound_status -eq 0 ]
