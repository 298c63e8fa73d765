#!/usr/bin/env bash
# The install pipeline against the native tools, in one run:
#   bash bench/install_bench.sh [BUILD_DIR] [RUNS]
# BUILD_DIR is the Windows build (default build/win, with bench/install_bench.exe
# built). Makes a 64 MB product archive with Info-ZIP's zip once (kept in the
# build folder's served folder), starts the local HTTPS test service through
# scripts/wine-env.sh, then times on the same archive: curl + md5sum + unzip
# natively, and install_bench.exe (SNetwork + SDisk::GetFileMd5 +
# SDisk::ExtractZip, with zlib's inflate as the extraction's peer) under Wine.
# Prints MB/s per stage (medians of RUNS runs, default 3) and the ratios;
# with bench/install_update_bench.exe built, also the install through the
# install worker against the bare pipeline, interleaved (median, min, max).
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$ROOT/build/win}" && pwd)
runs=${2:-3}
product="$build/https-root/bench-product.zip"

if [ "${KANDREL_BENCH_INSIDE:-}" != 1 ]; then
  [ -x "$build/bench/install_bench.exe" ] || { echo "install_bench.exe is not built in $build" >&2; exit 1; }
  if [ ! -s "$product" ]; then
    echo "install_bench: making the product archive"
    tree=$(mktemp -d)
    # Half already-compressed assets (random bytes, which zip stores), half
    # text-like data tables that deflate to about a quarter.
    python3 - "$tree" <<'PY'
import os, random, sys
root = sys.argv[1]
rng = random.Random(20240611)
words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randint(2, 9))) for _ in range(4000)]
def text_block():
    out = bytearray()
    while len(out) < 1 << 20:
        out += b" ".join(rng.choice(words) for _ in range(12)) + b"\r\n"
    return bytes(out[:1 << 20])
blocks = [text_block() for _ in range(6)]
for i in range(20):
    os.makedirs(os.path.join(root, "assets"), exist_ok=True)
    with open(os.path.join(root, "assets", "pack%02d.dat" % i), "wb") as f:
        f.write(rng.randbytes(2 << 20))
for i in range(12):
    os.makedirs(os.path.join(root, "data", "tables%d" % (i % 4)), exist_ok=True)
    with open(os.path.join(root, "data", "tables%d" % (i % 4), "table%02d.txt" % i), "wb") as f:
        for _ in range(4):
            f.write(rng.choice(blocks))
with open(os.path.join(root, "game.exe"), "wb") as f:
    f.write(rng.randbytes(3 << 20))
PY
    mkdir -p "$(dirname "$product")"
    (cd "$tree" && zip -q -r "$product.part" .)
    mv "$product.part" "$product"
    rm -rf "$tree"
  fi
  KANDREL_BENCH_INSIDE=1 exec bash "$ROOT/scripts/wine-env.sh" "$build" bash "${BASH_SOURCE[0]}" "$build" "$runs"
fi

# --- Inside the test environment: the HTTPS service runs ---------------------
[ -n "${KANDREL_TEST_HTTPS_PORT:-}" ] || { echo "install_bench: the HTTPS test service did not start" >&2; exit 1; }
url="https://localhost:$KANDREL_TEST_HTTPS_PORT/files/bench-product.zip?api=1"
work="$build/bench-work"
rm -rf "$work"
mkdir -p "$work/native" "$work/windows"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.6f", b - a}'; }
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

curl_t=(); md5_t=(); unzip_t=()
for _ in $(seq "$runs"); do
  rm -rf "$work/native/product"
  t0=$(now); curl -s -S -f --cacert "$build/test-ca/ca.pem" -o "$work/native/product.zip" "$url"
  t1=$(now); native_md5=$(md5sum "$work/native/product.zip" | cut -d' ' -f1)
  t2=$(now); unzip -q -o "$work/native/product.zip" -d "$work/native/product"
  t3=$(now)
  curl_t+=("$(elapsed "$t0" "$t1")"); md5_t+=("$(elapsed "$t1" "$t2")"); unzip_t+=("$(elapsed "$t2" "$t3")")
done
content_bytes=$(du -sb --apparent-size "$work/native/product" | cut -f1)
archive_bytes=$(stat -c %s "$work/native/product.zip")

windows_work="Z:$(echo "$work/windows" | tr / '\\')"
wine "$build/bench/install_bench.exe" "$url" "$windows_work" "$runs" | tr -d '\r' > "$work/windows.txt"
# Wine's WinINet keeps the temporary file that a download asks for in its
# cache folder: drop the bench's copies of the archive, or every run leaves
# its size behind in the prefix.
rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/*/bench-product*
# The same install through the install worker, interleaved with the bare
# pipeline inside one program, when it is built.
update_bench="$build/bench/install_update_bench.exe"
if [ -x "$update_bench" ]; then
  wine "$update_bench" "$url" "$windows_work" "$runs" | tr -d '\r' > "$work/worker.txt"
  rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/*/bench-product*
fi
rm -rf "$work/native"

stage() { awk -v s="$1" -v f="$2" '$1 == s {print $f}' "$work/windows.txt"; }
windows_md5=$(stage md5 2)
[ "$windows_md5" = "$native_md5" ] || { echo "install_bench: MD5 differs: $windows_md5 vs $native_md5" >&2; exit 1; }

awk -v ab="$archive_bytes" -v cb="$content_bytes" \
    -v curl="$(median "${curl_t[@]}")" -v md5="$(median "${md5_t[@]}")" -v unzip="$(median "${unzip_t[@]}")" \
    -v dl="$(stage download 2)" -v dg="$(stage digest 2)" -v ex="$(stage extract 2)" \
    -v um="$(stage unzip_memory 2)" -v zr="$(stage zip_reader 2)" -v zi="$(stage zlib_inflate 2)" \
    -v zc="$(stage zlib_inflate_crc 2)" \
    -v runs="$runs" 'BEGIN {
  mb = 1048576
  printf "install pipeline: archive %.1f MB, content %.1f MB, median of %d runs\n", ab / mb, cb / mb, runs
  printf "%-34s %10s %10s\n", "stage", "MB/s", "seconds"
  printf "%-34s %10.1f %10.3f\n", "download  SNetwork (Wine)", ab / mb / dl, dl
  printf "%-34s %10.1f %10.3f\n", "download  curl (native)", ab / mb / curl, curl
  printf "%-34s %10.1f %10.3f\n", "MD5       SDisk::GetFileMd5 (Wine)", ab / mb / dg, dg
  printf "%-34s %10.1f %10.3f\n", "MD5       md5sum (native)", ab / mb / md5, md5
  printf "%-34s %10.1f %10.3f\n", "extract   SDisk::ExtractZip (Wine)", cb / mb / ex, ex
  printf "%-34s %10.1f %10.3f\n", "extract   unzip (native)", cb / mb / unzip, unzip
  printf "%-34s %10.1f %10.3f\n", "in memory SStream::UnzipAll (Wine)", cb / mb / um, um
  printf "%-34s %10.1f %10.3f\n", "reused buffer  zip reader (Wine)", cb / mb / zr, zr
  printf "%-34s %10.1f %10.3f\n", "reused buffer  zlib inflate (Wine)", cb / mb / zi, zi
  printf "%-34s %10.1f %10.3f\n", "reused buffer  zlib + CRC (Wine)", cb / mb / zc, zc
  ours = dl + dg + ex; native = curl + md5 + unzip
  printf "zip reader / zlib inflate speed: %.2fx (target >= 0.8); against zlib + CRC-32: %.2fx\n", zi / zr, zc / zr
  printf "extraction to files / zlib inflate speed: %.2fx\n", zi / ex
  printf "whole pipeline: %.3f s against %.3f s native: %.2fx the native time (target <= 2)\n", ours, native, ours / native
}'

if [ -s "$work/worker.txt" ]; then
  worker_md5=$(awk '$1 == "md5" {print $2}' "$work/worker.txt")
  [ "$worker_md5" = "$native_md5" ] || { echo "install_bench: MD5 differs: $worker_md5 vs $native_md5" >&2; exit 1; }
  echo
  awk -v runs="$runs" 'BEGIN {
    mb = 1048576
    printf "install worker against the bare pipeline, interleaved, %d runs (seconds; MB/s of the archive)\n", runs
    printf "%-32s %9s %9s %9s %9s\n", "stage", "MB/s", "median", "min", "max"
  }
  $1 != "md5" {
    printf "%-32s %9.1f %9.3f %9.3f %9.3f\n", $1, $5 / mb / $2, $2, $3, $4
    median[$1] = $2
  }
  END {
    printf "worker / pipeline (medians): %.2fx\n", median["worker_total"] / median["pipeline_total"]
  }' "$work/worker.txt"
fi
