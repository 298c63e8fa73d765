#!/usr/bin/env bash
# Installs everything the build and the tests need on a Debian 12 machine (run as
# root) and builds the third-party sources that Debian ships only as source
# packages into a cache outside the checkout. Idempotent: finished steps are skipped.
set -euo pipefail

DEPS_CACHE=${KANDREL_DEPS_CACHE:-/var/cache/kandrel-deps}
export DEBIAN_FRONTEND=noninteractive

PACKAGES=(
  g++-mingw-w64-x86-64 cmake ninja-build g++ python3 dpkg-dev
  libz-mingw-w64-dev zlib1g-dev libstb-dev googletest rapidjson-dev
  # wine64-preloader reserves the addresses Wine needs before anything else
  # maps there: without it about one start in 2,000 failed at once with no
  # output ("failed to map the shared user data: c0000018", seen with
  # WINEDEBUG=err+all), a test failed on its first try.
  wine wine64 wine64-preloader xvfb xauth libgl1-mesa-dri
  fonts-liberation fonts-dejavu-core fonts-wine
  x11-apps imagemagick zip unzip libarchive-tools curl openssl ca-certificates
  nasm
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

# Pinned third-party source packages (Debian 12).
ZLIB_PIN=1:1.2.13.dfsg-1
LODEPNG_PIN=0.0~git20220618.b4ed2cd-3
FFMPEG_PIN=7:5.1.9-0+deb12u1

# Source packages need a deb-src entry mirroring the machine's main archive entry.
SRC_LIST=/etc/apt/sources.list.d/kandrel-src.sources
need_update=0
# Only an active entry counts: a commented-out "# deb-src" line does not.
if ! grep -Eqs '^[[:space:]]*(deb-src[[:space:]]|Types:.*deb-src)' /etc/apt/sources.list.d/*.sources /etc/apt/sources.list; then
  awk 'BEGIN{RS=""; ORS="\n\n"} /Suites: bookworm bookworm-updates/ {sub(/Types: deb/, "Types: deb-src"); print}' \
    /etc/apt/sources.list.d/debian.sources > "$SRC_LIST"
  need_update=1
fi
if [ ${#missing[@]} -gt 0 ] || [ $need_update = 1 ]; then
  apt-get update -qq
fi
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

mkdir -p "$DEPS_CACHE"

# Fetches a Debian source package once into the cache; prints its unpacked folder.
fetch_source() {
  local name=$1 pin=$2 dir
  dir=$(find "$DEPS_CACHE/src-$name" -mindepth 1 -maxdepth 1 -type d 2>/dev/null | head -n 1)
  if [ -z "$dir" ]; then
    rm -rf "$DEPS_CACHE/src-$name" && mkdir -p "$DEPS_CACHE/src-$name"
    # A package index from before the deb-src entry was written lacks the
    # source lists: refresh it once and try again.
    if ! (cd "$DEPS_CACHE/src-$name" && apt-get source -qq "$name=$pin" >/dev/null 2>&1); then
      apt-get update -qq >&2
      (cd "$DEPS_CACHE/src-$name" && apt-get source -qq "$name=$pin" >/dev/null) || {
        echo "setup: could not fetch the source package $name=$pin" >&2
        exit 1
      }
    fi
    dir=$(find "$DEPS_CACHE/src-$name" -mindepth 1 -maxdepth 1 -type d | head -n 1)
  fi
  echo "$dir"
}

# Builds a static library from C/C++ sources for one target (mingw or host).
# build_lib OUT_DIR COMPILER SOURCES...
build_lib() {
  local out=$1 cc=$2; shift 2
  mkdir -p "$out/obj" "$out/lib"
  local objs=()
  for src in "$@"; do
    local obj="$out/obj/$(basename "${src%.*}").o"
    "$cc" -O2 -c "$src" -o "$obj" ${EXTRA_CFLAGS:-}
    objs+=("$obj")
  done
  local ar=ar
  [[ $cc == x86_64-w64-mingw32-* ]] && ar=x86_64-w64-mingw32-ar
  "$ar" rcs "$out/lib/$LIBNAME" "${objs[@]}"
}

# minizip (unzip side only) from zlib's contrib/minizip.
ZLIB_SRC=$(fetch_source zlib "$ZLIB_PIN")
ZLIB_VERSION=$(basename "$ZLIB_SRC" | sed 's/^zlib-//')
for variant in mingw host; do
  out="$DEPS_CACHE/minizip-$ZLIB_VERSION-$variant"
  [ -f "$out/lib/libminizip.a" ] && continue
  echo "setup: building minizip $ZLIB_VERSION ($variant)"
  rm -rf "$out"; mkdir -p "$out/include/minizip"
  cp "$ZLIB_SRC/contrib/minizip/unzip.h" "$ZLIB_SRC/contrib/minizip/ioapi.h" "$out/include/minizip/"
  cc=gcc; [ $variant = mingw ] && cc=x86_64-w64-mingw32-gcc
  LIBNAME=libminizip.a EXTRA_CFLAGS="-DNOCRYPT" \
    build_lib "$out" "$cc" "$ZLIB_SRC/contrib/minizip/unzip.c" "$ZLIB_SRC/contrib/minizip/ioapi.c"
done
ln -sfn "$DEPS_CACHE/minizip-$ZLIB_VERSION-mingw" "$DEPS_CACHE/minizip-mingw"
ln -sfn "$DEPS_CACHE/minizip-$ZLIB_VERSION-host" "$DEPS_CACHE/minizip-host"

# lodepng: PNG decoding.
LODEPNG_SRC=$(fetch_source lodepng "$LODEPNG_PIN")
LODEPNG_VERSION=$(basename "$LODEPNG_SRC" | sed 's/^lodepng-//')
for variant in mingw host; do
  out="$DEPS_CACHE/lodepng-$LODEPNG_VERSION-$variant"
  [ -f "$out/lib/liblodepng.a" ] && continue
  echo "setup: building lodepng $LODEPNG_VERSION ($variant)"
  rm -rf "$out"; mkdir -p "$out/include"
  cp "$LODEPNG_SRC/lodepng.h" "$out/include/"
  cxx=g++; [ $variant = mingw ] && cxx=x86_64-w64-mingw32-g++-posix
  LIBNAME=liblodepng.a build_lib "$out" "$cxx" "$LODEPNG_SRC/lodepng.cpp"
done
ln -sfn "$DEPS_CACHE/lodepng-$LODEPNG_VERSION-mingw" "$DEPS_CACHE/lodepng-mingw"
ln -sfn "$DEPS_CACHE/lodepng-$LODEPNG_VERSION-host" "$DEPS_CACHE/lodepng-host"

# FFmpeg: demuxing and decoding for the audio stream and the video control,
# and swscale for image scaling. Windows build only, as static libraries (the
# program links with -static, so no DLL has to sit beside it). Everything is
# off unless named: the components the framework reads are listed once below.
FFMPEG_COMPONENTS=(
  --enable-protocol=file
  --enable-demuxer=avi,wav
  --enable-decoder=rawvideo,png,pcm_s16le,pcm_u8
)
FFMPEG_CONFIGURE=(
  --enable-cross-compile --target-os=mingw32 --arch=x86_64 --cross-prefix=x86_64-w64-mingw32-
  --enable-static --disable-shared
  --disable-everything --disable-autodetect --disable-network
  --disable-programs --disable-doc
  --disable-avdevice --disable-avfilter --disable-postproc
  --enable-swscale --enable-swresample
  --enable-w32threads --enable-zlib
  "${FFMPEG_COMPONENTS[@]}"
)
FFMPEG_SRC=$(fetch_source ffmpeg "$FFMPEG_PIN")
FFMPEG_VERSION=$(basename "$FFMPEG_SRC" | sed 's/^ffmpeg-//')
out="$DEPS_CACHE/ffmpeg-$FFMPEG_VERSION-mingw"
# The folder records the line it was configured with; another line rebuilds it.
if [ "$(cat "$out/configure-line" 2>/dev/null)" != "${FFMPEG_CONFIGURE[*]}" ]; then
  echo "setup: building FFmpeg $FFMPEG_VERSION (mingw)"
  work="$DEPS_CACHE/ffmpeg-build-mingw"
  rm -rf "$work" "$out.partial"; mkdir -p "$work"
  (cd "$work" && "$FFMPEG_SRC/configure" --prefix="$out.partial" "${FFMPEG_CONFIGURE[@]}" >configure.log 2>&1) || {
    echo "setup: FFmpeg's configure failed; see $work/configure.log and $work/ffbuild/config.log" >&2
    exit 1
  }
  # Without autodetection threads exist only when named: a build without
  # them would decode on one thread whatever the decoder is asked for.
  grep -q '^#define HAVE_W32THREADS 1' "$work/config.h" || {
    echo "setup: FFmpeg configured without Win32 threads" >&2
    exit 1
  }
  make -C "$work" -j "${KANDREL_SETUP_JOBS:-$(nproc)}" >"$work/make.log" 2>&1 || {
    echo "setup: building FFmpeg failed; see $work/make.log" >&2
    exit 1
  }
  make -C "$work" install >/dev/null
  echo "${FFMPEG_CONFIGURE[*]}" > "$out.partial/configure-line"
  rm -rf "$out" && mv "$out.partial" "$out"
  # The installed .pc files name the prefix they were installed under.
  sed -i "s|$out.partial|$out|g" "$out"/lib/pkgconfig/*.pc
  rm -rf "$work"
fi
ln -sfn "$out" "$DEPS_CACHE/ffmpeg-mingw"

echo "setup: ready (dependencies in $DEPS_CACHE)"
