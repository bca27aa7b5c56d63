#!/usr/bin/env bash
# Cross-builds, from Debian's own source packages, the libraries the Windows build of Korvane links:
# zlib, SQLite, libjpeg-turbo, libsodium, zint, libxlsxwriter, qpdf, libzip, libpq (client library only) and
# Qt 6 (qtbase with the Windows platform plugin and the sqlite/psql drivers, qtserialport, qtcharts),
# with x86_64-w64-mingw32-g++-posix, into one prefix named after a hash of the source versions and
# the options below. A prefix (or its archive) already in ../shared/windows-sdk/ or in the cache is
# reused; a finished prefix is packed into one archive beside it.
#
# Everything is shared (DLLs): the Qt plugins (sql drivers, platform, image formats) and the program
# must share one SQLite, zlib and libjpeg, and Qt plugins need a shared Qt; the test executables then
# stay small. Release builds only, stripped, no debug information, to keep the prefix small.
#
# Sources and build trees live in $KORVANE_WIN_CACHE (default /work/cache/windows), never in the
# worktree; each library's build tree is deleted once it is installed. Steps that finished leave a
# stamp in the prefix, so a run that stopped goes on where it stopped.
#
# Usage: scripts/windows-deps.sh [--print-prefix | --ready-only]
#   --print-prefix: installs nothing; prints the ready prefix's path, or fails when there is none.
#   --ready-only: installs the packages and unpacks a ready archive, but never builds (CI).
#   --name: prints the prefix's name for these sources and options.
# Qt Multimedia is not built: the program only plays two WAV files at the gate, which the Windows build
# does with the system's PlaySound, and Qt Multimedia 6.4 would need Qt ShaderTools built as well.
set -euo pipefail

REPO=$(cd "$(dirname "$0")/.." && pwd)
CACHE=${KORVANE_WIN_CACHE:-/work/cache/windows}
SHARED=${KORVANE_WIN_SHARED:-$REPO/../shared/windows-sdk}
JOBS=${JOBS:-4}
TRIPLE=x86_64-w64-mingw32
TOOLCHAIN=$REPO/cmake/mingw-w64-x86_64.cmake

SOURCES=(zlib sqlite3 libjpeg-turbo libsodium zint libxlsxwriter qpdf postgresql-15 qt6-base qt6-serialport
  qt6-charts libzip)
HOST_PACKAGES=(g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix mingw-w64-tools dpkg-dev cmake ninja-build
  ccache pkg-config autoconf automake libtool tcl perl python3 xz-utils qt6-base-dev qt6-base-dev-tools bison flex wine64 wine nsis xvfb
  xauth)

# The options that go into the hash of the prefix's name.
SQLITE_CFLAGS="-O2 -fno-strict-aliasing -DSQLITE_SECURE_DELETE -DSQLITE_ENABLE_COLUMN_METADATA
  -DSQLITE_ENABLE_FTS3 -DSQLITE_ENABLE_FTS3_PARENTHESIS -DSQLITE_ENABLE_RTREE=1 -DSQLITE_SOUNDEX=1
  -DSQLITE_ENABLE_UNLOCK_NOTIFY -DSQLITE_OMIT_LOOKASIDE=1 -DSQLITE_ENABLE_DBSTAT_VTAB
  -DSQLITE_ALLOW_ROWID_IN_VIEW -DSQLITE_ENABLE_UPDATE_DELETE_LIMIT=1 -DSQLITE_ENABLE_LOAD_EXTENSION
  -DSQLITE_ENABLE_JSON1 -DSQLITE_LIKE_DOESNT_MATCH_BLOBS -DSQLITE_THREADSAFE=1 -DSQLITE_USE_URI=1
  -DSQLITE_MAX_SCHEMA_RETRY=25 -DSQLITE_ENABLE_PREUPDATE_HOOK -DSQLITE_ENABLE_SESSION
  -DSQLITE_ENABLE_STMTVTAB -DSQLITE_MAX_VARIABLE_NUMBER=250000"
# Debian's qtbase leaves out the Wintab header (its licence), so Qt goes without tablet events; Qt 6.4
# builds its DirectWrite font engine only together with Direct2D, which therefore stays on.
QT_OPTIONS=(-DBUILD_SHARED_LIBS=ON -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DFEATURE_vulkan=OFF -DFEATURE_dbus=OFF -DFEATURE_icu=OFF -DFEATURE_openssl=OFF
  -DFEATURE_tabletevent=OFF -DFEATURE_sql_odbc=OFF -DFEATURE_sql_mysql=OFF -DFEATURE_sql_ibase=OFF
  -DFEATURE_sql_oci=OFF -DFEATURE_sql_db2=OFF -DFEATURE_sql_sqlite=ON -DFEATURE_system_sqlite=ON
  -DFEATURE_system_zlib=ON -DFEATURE_system_jpeg=ON -DFEATURE_androiddeployqt=OFF)
OPTIONS_TEXT="shared release stripped|qwindowswindow:no-dynamicgl|zip:zlib-only|$SQLITE_CFLAGS|${QT_OPTIONS[*]}|jpeg:nosimd|qpdf:native-crypto,cstdint|pq:nossl"

log() { printf '[windows-deps %s] %s\n' "$(date +%H:%M:%S)" "$*"; }

install_host_packages() {
  local missing=() p
  for p in "${HOST_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  local need_src=1
  grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/ && need_src=0
  [ ${#missing[@]} -eq 0 ] && [ $need_src -eq 0 ] && return 0
  local sudo=()
  [ "$(id -u)" -ne 0 ] && sudo=(sudo)
  if [ $need_src -eq 1 ]; then
    # Source packages of the same suites as the binary packages.
    log "adding a deb-src entry for the installed suites"
    sed -n 's/^Types: deb$/Types: deb-src/p; /^URIs:/p; /^Suites:/p; /^Components:/p; /^Signed-By:/p; /^$/p' \
      /etc/apt/sources.list.d/debian.sources | "${sudo[@]}" tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
  fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get update -q
  [ ${#missing[@]} -gt 0 ] && "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
  return 0
}

# The Debian version of each source package, from apt's index (the same before and after download).
source_versions() {
  local p
  for p in "${SOURCES[@]}"; do
    printf '%s=%s\n' "$p" "$(apt-cache showsrc "$p" | sed -n 's/^Version: //p' | head -n1)"
  done
}

if [ "${1:-}" = "--print-prefix" ]; then
  # Only looks: installs nothing, so the compiler and apt's source index must be there already.
  command -v $TRIPLE-g++-posix >/dev/null && apt-cache showsrc qt6-base >/dev/null 2>&1 ||
    { echo "windows-deps: no MinGW compiler or no deb-src index yet (run scripts/windows-deps.sh)" >&2; exit 1; }
else
  install_host_packages
fi
HASH=$( { source_versions; echo "$OPTIONS_TEXT"; $TRIPLE-g++-posix --version | head -n1; } | sha256sum | cut -c1-12)
NAME=korvane-win64-$HASH
PREFIX=$CACHE/$NAME
ARCHIVE=$CACHE/$NAME.tar.xz
[ "${1:-}" = "--name" ] && { echo "$NAME"; exit 0; }

# A ready prefix: unpacked, or packed, in the shared folder or the cache.
find_ready() {
  local dir
  for dir in "$SHARED" "$CACHE"; do
    if [ -f "$dir/$NAME/.stamps/complete" ]; then
      echo "$dir/$NAME"
      return 0
    fi
  done
  for dir in "$SHARED" "$CACHE"; do
    if [ -f "$dir/$NAME.tar.xz" ]; then
      log "unpacking $dir/$NAME.tar.xz into $CACHE" >&2
      mkdir -p "$CACHE"
      tar -C "$CACHE" -xJf "$dir/$NAME.tar.xz"
      [ -f "$PREFIX/.stamps/complete" ] && { echo "$PREFIX"; return 0; }
    fi
  done
  return 1
}

if ready=$(find_ready); then
  [ "${1:-}" = "--print-prefix" ] && { echo "$ready"; exit 0; }
  log "ready prefix: $ready"
  exit 0
fi
if [ "${1:-}" = "--print-prefix" ]; then
  exit 1
fi
if [ "${1:-}" = "--ready-only" ]; then
  echo "windows-deps: no ready prefix $NAME (other sources or options); not building one here" >&2
  exit 3
fi

START=$(date +%s)
SRC=$CACHE/src
BUILD=$CACHE/build
mkdir -p "$SRC" "$BUILD" "$PREFIX/.stamps" "$PREFIX/lib/pkgconfig" "$PREFIX/bin" "$PREFIX/include"
export KORVANE_WIN_PREFIX=$PREFIX
export PKG_CONFIG_LIBDIR=$PREFIX/lib/pkgconfig
unset PKG_CONFIG_PATH
export CCACHE_DIR=${CCACHE_DIR:-$CACHE/ccache}
CC="ccache $TRIPLE-gcc-posix"
CXX="ccache $TRIPLE-g++-posix"
CMAKE_COMMON=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$TOOLCHAIN" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" -DCMAKE_C_COMPILER_LAUNCHER=ccache
  -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DBUILD_SHARED_LIBS=ON)

# The unpacked source tree of a Debian source package, with Debian's patches applied.
source_dir() {
  local pkg=$1 version upstream dir
  version=$(apt-cache showsrc "$pkg" | sed -n 's/^Version: //p' | head -n1)
  upstream=${version#*:}
  upstream=${upstream%-*}
  dir=$SRC/$pkg-$upstream
  if [ ! -d "$dir" ]; then
    (cd "$SRC" && apt-get source -q --download-only "$pkg=$version" >/dev/null &&
      dpkg-source --no-check -x "${pkg}_${version#*:}.dsc" "$dir" >/dev/null)
  fi
  echo "$dir"
}

done_step() { [ -f "$PREFIX/.stamps/$1" ]; }
finish_step() {
  touch "$PREFIX/.stamps/$1"
  rm -rf "${BUILD:?}/$1"
  log "$1 installed ($(( $(date +%s) - START )) s so far)"
}

cmake_step() { # name source-dir cmake-options...
  local name=$1 dir=$2
  shift 2
  done_step "$name" && return 0
  log "building $name"
  rm -rf "${BUILD:?}/$name"
  cmake -S "$dir" -B "$BUILD/$name" "${CMAKE_COMMON[@]}" "$@" >"$BUILD/$name.configure.log" 2>&1 ||
    { tail -n 40 "$BUILD/$name.configure.log"; exit 1; }
  # STEP_TARGET / STEP_COMPONENTS: only the library, for projects whose programs need more than it does.
  local target=() c
  [ -n "${STEP_TARGET:-}" ] && target=(--target "$STEP_TARGET")
  cmake --build "$BUILD/$name" -j "$JOBS" "${target[@]}" >"$BUILD/$name.build.log" 2>&1 ||
    { tail -n 40 "$BUILD/$name.build.log"; exit 1; }
  # qpdf installs its programs' MinGW runtime copies with the library: none are made for the library alone.
  [ -n "${STEP_EMPTY_DIR:-}" ] && mkdir -p "$BUILD/$name/$STEP_EMPTY_DIR"
  if [ -n "${STEP_COMPONENTS:-}" ]; then
    for c in $STEP_COMPONENTS; do
      cmake --install "$BUILD/$name" --strip --component "$c" >>"$BUILD/$name.build.log" 2>&1
    done
  else
    cmake --install "$BUILD/$name" --strip >>"$BUILD/$name.build.log" 2>&1
  fi
  finish_step "$name"
}

write_pc() { # name description version libs: a pkg-config file for a library built without one
  cat >"$PREFIX/lib/pkgconfig/$1.pc" <<EOF
prefix=$PREFIX
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $2
Version: $3
Libs: -L\${libdir} $4
Cflags: -I\${includedir}
EOF
}

build_zlib() {
  done_step zlib && return 0
  local dir
  dir=$(source_dir zlib)
  log "building zlib"
  # Debian's source leaves out win32/, so the DLL is compiled here from the library's sources.
  rm -rf "${BUILD:?}/zlib" && mkdir -p "$BUILD/zlib"
  local f
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate inftrees trees \
    uncompr zutil; do
    $CC -O2 -DHAVE_UNISTD_H -DHAVE_STDARG_H -c "$dir/$f.c" -o "$BUILD/zlib/$f.o"
  done
  $CC -shared -o "$PREFIX/bin/zlib1.dll" "$BUILD"/zlib/*.o -Wl,--out-implib,"$PREFIX/lib/libz.dll.a"
  $TRIPLE-strip --strip-unneeded "$PREFIX/bin/zlib1.dll"
  cp "$dir/zlib.h" "$dir/zconf.h" "$PREFIX/include/"
  write_pc zlib "zlib compression library" 1.2.13 -lz
  finish_step zlib
}

build_sqlite() {
  done_step sqlite3 && return 0
  local dir
  dir=$(source_dir sqlite3)
  log "building sqlite3"
  rm -rf "${BUILD:?}/sqlite3" && mkdir -p "$BUILD/sqlite3"
  # The amalgamation is generated on the build machine (tclsh), then compiled for Windows with Debian's
  # own compile options, so that the file format and limits are the Linux build's.
  (cd "$BUILD/sqlite3" && "$dir/configure" >/dev/null && make -j "$JOBS" sqlite3.c sqlite3.h >/dev/null)
  # shellcheck disable=SC2086
  $CC $SQLITE_CFLAGS -shared -o "$PREFIX/bin/libsqlite3-0.dll" "$BUILD/sqlite3/sqlite3.c" \
    -Wl,--out-implib,"$PREFIX/lib/libsqlite3.dll.a"
  $TRIPLE-strip --strip-unneeded "$PREFIX/bin/libsqlite3-0.dll"
  cp "$BUILD/sqlite3/sqlite3.h" "$dir/src/sqlite3ext.h" "$PREFIX/include/"
  local version
  version=$(sed -n 's/^#define SQLITE_VERSION *"\(.*\)"/\1/p' "$BUILD/sqlite3/sqlite3.h")
  write_pc sqlite3 "SQL database engine" "$version" -lsqlite3
  finish_step sqlite3
}

autotools_step() { # name source-dir configure-options...
  local name=$1 dir=$2
  shift 2
  done_step "$name" && return 0
  log "building $name"
  rm -rf "${BUILD:?}/$name" && mkdir -p "$BUILD/$name"
  # Debian's tree may come without the generated configure script.
  [ -x "$dir/configure" ] || (cd "$dir" && autoreconf -fi >/dev/null 2>&1)
  (cd "$BUILD/$name" && "$dir/configure" --host=$TRIPLE --prefix="$PREFIX" CC="$CC" CXX="$CXX" \
    CFLAGS=-O2 "$@" >"$BUILD/$name.configure.log" 2>&1) || { tail -n 40 "$BUILD/$name.configure.log"; exit 1; }
  make -C "$BUILD/$name" -j "$JOBS" >"$BUILD/$name.build.log" 2>&1 || { tail -n 40 "$BUILD/$name.build.log"; exit 1; }
  make -C "$BUILD/$name" install-strip >>"$BUILD/$name.build.log" 2>&1
  finish_step "$name"
}

# libpq alone: the client library and its headers, without OpenSSL (a server on the office's own
# network), without readline or ICU.
build_libpq() {
  done_step libpq && return 0
  local dir b
  dir=$(source_dir postgresql-15)
  b=$BUILD/libpq
  log "building libpq"
  rm -rf "$b" && mkdir -p "$b"
  (cd "$b" && "$dir/configure" --host=$TRIPLE --prefix="$PREFIX" CC="$CC" CFLAGS=-O2 --without-readline \
    --without-icu --without-openssl --without-zlib --without-llvm --without-lz4 --without-zstd --without-gssapi \
    --without-ldap >"$BUILD/libpq.configure.log" 2>&1) || { tail -n 40 "$BUILD/libpq.configure.log"; return 1; }
  {
    make -C "$b/src/include" -j "$JOBS" && make -C "$b/src/common" -j "$JOBS" &&
      make -C "$b/src/port" -j "$JOBS" && make -C "$b/src/interfaces/libpq" -j "$JOBS" &&
      make -C "$b/src/interfaces/libpq" install && make -C "$b/src/include" install &&
      make -C "$b/src/bin/pg_config" install
  } >"$BUILD/libpq.build.log" 2>&1 || { tail -n 40 "$BUILD/libpq.build.log"; return 1; }
  $TRIPLE-strip --strip-unneeded "$PREFIX/bin/libpq.dll" || true
  finish_step libpq
}

qt_module() { # name source-package extra-options...
  local name=$1 pkg=$2
  shift 2
  cmake_step "$name" "$(source_dir "$pkg")" -DQT_HOST_PATH=/usr \
    -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake "$@"
}

log "prefix $PREFIX"
build_zlib
build_sqlite
cmake_step libjpeg-turbo "$(source_dir libjpeg-turbo)" -DWITH_SIMD=OFF -DENABLE_STATIC=OFF -DWITH_TURBOJPEG=OFF
autotools_step libsodium "$(source_dir libsodium)" --disable-static
cmake_step zint "$(source_dir zint)" -DZINT_USE_QT=OFF -DZINT_USE_PNG=OFF -DZINT_FRONTEND=OFF
cmake_step libxlsxwriter "$(source_dir libxlsxwriter)" -DZLIB_ROOT="$PREFIX"
STEP_TARGET=libqpdf STEP_COMPONENTS="lib dev Unspecified" STEP_EMPTY_DIR=qpdf/extra-dlls cmake_step qpdf "$(source_dir qpdf)" -DREQUIRE_CRYPTO_NATIVE=ON -DUSE_IMPLICIT_CRYPTO=OFF -DBUILD_STATIC_LIBS=OFF \
  -DBUILD_DOC=OFF -DZLIB_ROOT="$PREFIX" -DJPEG_ROOT="$PREFIX" -DCMAKE_CXX_FLAGS="-include cstdint"
# libzip reads the office's .xlsx registers: zlib only, Windows' own crypto.
cmake_step libzip "$(source_dir libzip)" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
  -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
  -DZLIB_ROOT="$PREFIX"
psql=OFF
if build_libpq; then
  psql=ON
else
  log "libpq did not build: the Windows build goes without the PostgreSQL driver"
fi
# Qt 6.4's Windows plugin asks the dynamic-OpenGL loader even when OpenGL is off: there it is left out.
qtbase_src=$(source_dir qt6-base)
sed -i '2296s/^#if QT_CONFIG(dynamicgl)$/#if QT_CONFIG(dynamicgl) \&\& QT_CONFIG(opengl)/' \
  "$qtbase_src/src/plugins/platforms/windows/qwindowswindow.cpp"
qt_module qtbase qt6-base "${QT_OPTIONS[@]}" -DFEATURE_sql_psql=$psql -DPostgreSQL_ROOT="$PREFIX"
qt_module qtserialport qt6-serialport
qt_module qtcharts qt6-charts

# The compiler's own runtime DLLs, which every program and DLL of the prefix loads.
for dll in libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll; do
  cp "$($TRIPLE-g++-posix -print-file-name=$dll)" "$PREFIX/bin/"
done
touch "$PREFIX/.stamps/complete"
ELAPSED=$(( $(date +%s) - START ))
log "prefix ready in ${ELAPSED} s: $PREFIX ($(du -sh "$PREFIX" | cut -f1))"
log "packing $ARCHIVE"
tar -C "$CACHE" -cf - "$NAME" | xz -T "$JOBS" -6 >"$ARCHIVE.part"
mv "$ARCHIVE.part" "$ARCHIVE"
log "archive $(du -h "$ARCHIVE" | cut -f1); copy it into ../shared/windows-sdk/ for other machines"
log "done in $(( $(date +%s) - START )) s"
