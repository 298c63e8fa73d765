#!/usr/bin/env bash
# The install pipeline against the native tools, interleaved:
#   bash bench/install_bench.sh [BUILD_DIR] [ROUNDS]
# BUILD_DIR is the Windows build (default build/win, with bench/install_bench.exe
# built). Makes a 64 MB product archive with Info-ZIP's zip once (kept in the
# build folder's served folder), starts the local HTTPS test service through
# scripts/wine-env.sh, then times on the same archive: curl + md5sum + unzip
# and bsdtar natively, and install_bench.exe (SNetwork + SDisk::GetFileMd5 +
# SDisk::ExtractZip, with zlib's inflate as the extraction's peer) under Wine.
# Each of ROUNDS rounds (default 3) starts a fresh install_bench.exe and makes
# 1 + warm_runs pairs of runs, a native run and a run of the Wine program,
# alternating which goes first; the Wine program's first run in its process
# gives the cold figure, its later ones the warm figure (the native tools
# start afresh every run). Prints median, min and max per stage, and MB/s of
# the medians. With bench/install_update_bench.exe built, also the install
# through the install worker against the bare pipeline, the same way.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$ROOT/build/win}" && pwd)
rounds=${2:-3}
warm_runs=2
product="$build/https-root/bench-product.zip"

if [ "${KANDREL_BENCH_INSIDE:-}" != 1 ]; then
  [ -x "$build/bench/install_bench.exe" ] || { echo "install_bench.exe is not built in $build" >&2; exit 1; }
  command -v bsdtar >/dev/null ||
    { echo "install_bench: bsdtar is missing (Debian's libarchive-tools, which scripts/setup.sh installs)" >&2; exit 1; }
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
  KANDREL_BENCH_INSIDE=1 exec bash "$ROOT/scripts/wine-env.sh" "$build" bash "${BASH_SOURCE[0]}" "$build" "$rounds"
fi

# --- Inside the test environment: the HTTPS service runs ---------------------
[ -n "${KANDREL_TEST_HTTPS_PORT:-}" ] || { echo "install_bench: the HTTPS test service did not start" >&2; exit 1; }
url="https://localhost:$KANDREL_TEST_HTTPS_PORT/files/bench-product.zip?api=1"
work="$build/bench-work"
rm -rf "$work"
mkdir -p "$work/windows"

now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.6f", b - a}'; }

# Every timed run appends "side phase stage seconds" here.
samples="$work/samples.txt"
: > "$samples"
sample() { echo "$1 $2 $3 $4" >> "$samples"; }

# One native run from nothing: curl into a file, md5sum, then unzip and
# bsdtar each into an empty folder, which of the two goes first alternating.
native_md5=
content_bytes=
native_run() {
  local phase=$1 turn=$2 t0 t1 t2 t3 extractor extractors=(unzip bsdtar) extract_t=()
  rm -rf "$work/native"
  mkdir -p "$work/native/unzip" "$work/native/bsdtar"
  t0=$(now); curl -s -S -f --cacert "$build/test-ca/ca.pem" -o "$work/native/product.zip" "$url"
  t1=$(now); native_md5=$(md5sum "$work/native/product.zip" | cut -d' ' -f1)
  t2=$(now)
  [ $((turn % 2)) = 0 ] || extractors=(bsdtar unzip)
  for extractor in "${extractors[@]}"; do
    t3=$(now)
    if [ "$extractor" = unzip ]; then
      unzip -q -o "$work/native/product.zip" -d "$work/native/unzip"
    else
      bsdtar -x -f "$work/native/product.zip" -C "$work/native/bsdtar"
    fi
    extract_t[${#extract_t[@]}]=$(elapsed "$t3" "$(now)")
    sample native "$phase" "$extractor" "${extract_t[-1]}"
  done
  sample native "$phase" curl "$(elapsed "$t0" "$t1")"
  sample native "$phase" md5sum "$(elapsed "$t1" "$t2")"
  local unzip_bytes bsdtar_bytes
  unzip_bytes=$(du -sb --apparent-size "$work/native/unzip" | cut -f1)
  bsdtar_bytes=$(du -sb --apparent-size "$work/native/bsdtar" | cut -f1)
  [ "$unzip_bytes" = "$bsdtar_bytes" ] ||
    { echo "install_bench: unzip and bsdtar extract different trees ($unzip_bytes, $bsdtar_bytes bytes)" >&2; exit 1; }
  content_bytes=$unzip_bytes
  archive_bytes=$(stat -c %s "$work/native/product.zip")
  rm -rf "$work/native"
}

# One run of the Wine program that the coprocess BENCH runs.
wine_md5=
wine_run() {
  local phase=$1 line stage seconds
  echo run >&"${BENCH[1]}"
  while IFS= read -r line <&"${BENCH[0]}"; do
    line=${line%$'\r'}
    read -r stage seconds _ <<< "$line"
    case $stage in
      end) return 0 ;;
      md5) wine_md5=$seconds ;;
      *) sample wine "$phase" "$stage" "$seconds" ;;
    esac
  done
  echo "install_bench: install_bench.exe stopped" >&2
  exit 1
}

windows_work="Z:$(echo "$work/windows" | tr / '\\')"
for round in $(seq "$rounds"); do
  coproc BENCH { exec wine "$build/bench/install_bench.exe" "$url" "$windows_work"; }
  for pair in $(seq 0 "$warm_runs"); do
    phase=warm
    [ "$pair" != 0 ] || phase=cold
    if [ $(((round + pair) % 2)) = 0 ]; then
      native_run "$phase" "$((round + pair))"; wine_run "$phase"
    else
      wine_run "$phase"; native_run "$phase" "$((round + pair))"
    fi
    [ "$wine_md5" = "$native_md5" ] ||
      { echo "install_bench: MD5 differs: $wine_md5 vs $native_md5" >&2; exit 1; }
  done
  bench_pid=$BENCH_PID
  eval "exec ${BENCH[1]}>&-"
  wait "$bench_pid"
  # Wine's WinINet keeps the temporary file that a download asks for in its
  # cache folder: drop the bench's copies of the archive, or every run leaves
  # its size behind in the prefix.
  rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/*/bench-product*
done

# Whole pipelines of every run: the sum of its stages.
awk '$1 == "wine" && ($3 == "download" || $3 == "digest" || $3 == "extract") {w[$2 " " ++n[$2 " " $3]] += $4}
     $1 == "native" && ($3 == "curl" || $3 == "md5sum") {c[$2 " " ++m[$2 " " $3]] += $4}
     $1 == "native" && $3 == "unzip" {u[$2 " " ++k[$2]] = $4}
     $1 == "native" && $3 == "bsdtar" {b[$2 " " ++l[$2]] = $4}
     END {
       for (key in w) { split(key, p, " "); print "wine", p[1], "pipeline", w[key] }
       for (key in c) { split(key, p, " "); print "native", p[1], "pipeline_unzip", c[key] + u[key]
                                            print "native", p[1], "pipeline_bsdtar", c[key] + b[key] }
     }' "$samples" > "$work/totals.txt"
cat "$work/totals.txt" >> "$samples"

# "side phase stage median min max count" for every stage.
summarise() {
  sort -k1,1 -k2,2 -k3,3 -k4,4g "$1" | awk '
    function flush() {
      if (key == "") return
      median = count % 2 ? v[(count + 1) / 2] : (v[count / 2] + v[count / 2 + 1]) / 2
      print key, median, v[1], v[count], count
    }
    { k = $1 " " $2 " " $3; if (k != key) { flush(); key = k; count = 0 } v[++count] = $4 }
    END { flush() }'
}
summarise "$samples" > "$work/stats.txt"

awk -v ab="$archive_bytes" -v cb="$content_bytes" -v rounds="$rounds" -v warm="$warm_runs" '
  { median[$1, $2, $3] = $4; low[$1, $2, $3] = $5; high[$1, $2, $3] = $6; n[$1, $2, $3] = $7 }
  function row(label, side, phase, stage, bytes) {
    if (!((side, phase, stage) in median)) return
    if (bytes > 0)
      printf "  %-36s %8.1f %9.3f %9.3f %9.3f %3d\n", label, bytes / mb / median[side, phase, stage],
             median[side, phase, stage], low[side, phase, stage], high[side, phase, stage], n[side, phase, stage]
    else
      printf "  %-36s %8s %9.3f %9.3f %9.3f %3d\n", label, "", median[side, phase, stage], low[side, phase, stage],
             high[side, phase, stage], n[side, phase, stage]
  }
  function ratio(a, b) { return b > 0 ? a / b : 0 }
  END {
    mb = 1048576
    printf "install pipeline: archive %.1f MB, content %.1f MB\n", ab / mb, cb / mb
    print "compared: the same archive from the same local HTTPS service downloaded into a file, its MD5 and its"
    print "extraction into an empty folder, native tools against install_bench.exe under Wine, run in pairs that"
    print "alternate which side goes first"
    printf "cold: the Wine program'\''s first run in a fresh process (%d); warm: its next runs (%d per process);\n", rounds, warm
    print "the native tools start afresh every run in both"
    split("cold warm", phases, " ")
    for (i = 1; i <= 2; i++) {
      p = phases[i]
      printf "%s %-34s %8s %9s %9s %9s %3s\n", p, "stage", "MB/s", "median s", "min s", "max s", "n"
      row("download  SNetwork (Wine)", "wine", p, "download", ab)
      row("download  curl (native)", "native", p, "curl", ab)
      row("MD5       SDisk::GetFileMd5 (Wine)", "wine", p, "digest", ab)
      row("MD5       md5sum (native)", "native", p, "md5sum", ab)
      row("extract   SDisk::ExtractZip (Wine)", "wine", p, "extract", cb)
      row("extract   bsdtar (native)", "native", p, "bsdtar", cb)
      row("extract   unzip (native)", "native", p, "unzip", cb)
      row("in memory SStream::UnzipAll (Wine)", "wine", p, "unzip_memory", cb)
      row("reused buffer  zip reader (Wine)", "wine", p, "zip_reader", cb)
      row("reused buffer  zlib inflate (Wine)", "wine", p, "zlib_inflate", cb)
      row("reused buffer  zlib + CRC (Wine)", "wine", p, "zlib_inflate_crc", cb)
      row("pipeline  ours (Wine)", "wine", p, "pipeline", 0)
      row("pipeline  curl+md5sum+bsdtar", "native", p, "pipeline_bsdtar", 0)
      row("pipeline  curl+md5sum+unzip", "native", p, "pipeline_unzip", 0)
      zr = median["wine", p, "zip_reader"]; zi = median["wine", p, "zlib_inflate"]
      zc = median["wine", p, "zlib_inflate_crc"]; ex = median["wine", p, "extract"]
      printf "  zip reader / zlib inflate speed: %.2fx (target >= 0.8); against zlib + CRC-32: %.2fx\n", \
             ratio(zi, zr), ratio(zc, zr)
      printf "  extraction speed: %.2fx bsdtar, %.2fx unzip, %.2fx zlib inflate\n", \
             ratio(median["native", p, "bsdtar"], ex), ratio(median["native", p, "unzip"], ex), ratio(zi, ex)
      ours = median["wine", p, "pipeline"]
      printf "  whole pipeline: %.2fx the native time with bsdtar, %.2fx with unzip (target <= 2)\n", \
             ratio(ours, median["native", p, "pipeline_bsdtar"]), ratio(ours, median["native", p, "pipeline_unzip"])
    }
  }' "$work/stats.txt"

# The same install through the install worker against the bare pipeline, both
# in one Wine program, when it is built: a fresh process per round, the side
# that goes first alternating from process to process and pair to pair.
update_bench="$build/bench/install_update_bench.exe"
[ -x "$update_bench" ] || exit 0
: > "$work/worker.txt"
for round in $(seq "$rounds"); do
  first=pipeline
  [ $((round % 2)) = 0 ] || first=worker
  wine "$update_bench" "$url" "$windows_work" "$((warm_runs + 1))" "$native_md5" "$first" | tr -d '\r' \
    > "$work/worker-round.txt"
  worker_md5=$(awk '$1 == "md5" {print $2}' "$work/worker-round.txt")
  [ "$worker_md5" = "$native_md5" ] || { echo "install_bench: MD5 differs: $worker_md5 vs $native_md5" >&2; exit 1; }
  awk '$1 != "md5" {print "update", $1, $2, $3}' "$work/worker-round.txt" >> "$work/worker.txt"
  rm -f "$WINEPREFIX"/drive_c/users/*/AppData/Local/Microsoft/Windows/INetCache/Content.IE5/*/bench-product*
done
summarise "$work/worker.txt" > "$work/worker-stats.txt"
echo
awk -v ab="$archive_bytes" -v rounds="$rounds" -v warm="$warm_runs" '
  { median[$2, $3] = $4; low[$2, $3] = $5; high[$2, $3] = $6; n[$2, $3] = $7 }
  END {
    mb = 1048576
    print "compared: the install through the install worker (PThreadUpdate) against the bare pipeline"
    print "(SNetwork, SDisk::GetFileMd5, SDisk::ExtractZip) on the same archive, both under Wine in one program,"
    printf "in pairs that alternate which goes first; cold: the first pair of a fresh process (%d), warm: the\n", rounds
    printf "next pairs (%d per process); MB/s of the archive\n", warm
    split("pipeline_download pipeline_md5 pipeline_extract pipeline_total worker_download " \
          "worker_md5_empty_extract worker_temp_delete_end worker_total", stages, " ")
    split("cold warm", phases, " ")
    for (i = 1; i <= 2; i++) {
      p = phases[i]
      printf "%s %-30s %8s %9s %9s %9s %3s\n", p, "stage", "MB/s", "median s", "min s", "max s", "n"
      for (s = 1; s <= 8; s++)
        if ((p, stages[s]) in median)
          printf "  %-34s %8.1f %9.3f %9.3f %9.3f %3d\n", stages[s], ab / mb / median[p, stages[s]],
                 median[p, stages[s]], low[p, stages[s]], high[p, stages[s]], n[p, stages[s]]
      if (median[p, "pipeline_total"] > 0)
        printf "  worker / pipeline (medians): %.2fx\n", median[p, "worker_total"] / median[p, "pipeline_total"]
    }
  }' "$work/worker-stats.txt"
