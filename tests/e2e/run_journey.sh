#!/usr/bin/env bash
# Runs journeys through the real client as one test:
#   tests/e2e/run_journey.sh BUILD_WIN JOURNEY...
# in a demo of their own under BUILD_WIN/e2e (own Wine prefix, own Xvfb and
# wineserver, the service on a free port), whatever environment the test
# runner gives it: the shared test prefix and its display are left alone.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(cd "$1" && pwd); shift
E2E="$BUILD/e2e"
DEMO="$E2E/win/demo"

# Nothing of the runner's Wine environment or test service carries over: nor
# its desktops, which the journeys' environment would otherwise copy from the
# demo's prefix, each with an Xvfb and a wineserver that nothing uses.
unset WINEPREFIX WINESERVER DISPLAY KANDREL_DISPLAY KANDREL_TEST_HTTPS_PORT KANDREL_TEST_HTTPS_ROOT \
  KANDREL_TEST_HTTPS_LOG KANDREL_SERVICE_HOST KANDREL_DESKTOPS KANDREL_DESKTOPS_DIR KANDREL_DESKTOPS_SPEC \
  KANDREL_AUDIO

mkdir -p "$DEMO/sample_product"
cp -p "$BUILD/demo/sample_product/kandrel_sample_product.exe" "$DEMO/sample_product/"
export KANDREL_BUILD_DIR=$E2E
# A port picked now: one kept from an earlier run may be taken meanwhile.
bash "$ROOT/scripts/demo.sh" service-down > /dev/null
rm -f "$DEMO/service.port"
bash "$ROOT/scripts/demo.sh" service-up
status=0
KANDREL_TEST_SERVICE=0 bash "$ROOT/scripts/wine-env.sh" "$DEMO" \
  python3 "$ROOT/tests/e2e/journey.py" --build "$BUILD" --demo-build "$E2E" "$@" || status=$?
bash "$ROOT/scripts/demo.sh" service-down > /dev/null || true
exit $status
