#!/usr/bin/env bash
# Cross-builds libcurl (Schannel, static, zlib), tinyxml2 and jsoncpp for i686-w64-mingw32 from
# Debian's source packages, and copies easylogging++ from the Debian header package.
# Output: $1/<package>-<version>/ with include/ and lib/; a folder that exists is reused.
set -euo pipefail

CACHE_ROOT=${1:?cache folder}
HOST=i686-w64-mingw32
CC_X=$HOST-gcc-posix
CXX_X=$HOST-g++-posix
ZLIB_PREFIX=/usr/$HOST
mkdir -p "$CACHE_ROOT"
log() { printf '[win-deps] %s\n' "$*"; }

src_version() { apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -n1; }

fetch_source() { # package -> prints the unpacked source folder
  local pkg=$1 work=$2
  mkdir -p "$work" && cd "$work"
  apt-get source -qq --download-only "$pkg" >/dev/null 2>&1
  local orig; orig=$(ls ./*.orig.tar.* | head -n1)
  tar xf "$orig"
  find . -mindepth 1 -maxdepth 1 -type d | head -n1
}

build_curl() {
  local out=$1 work; work=$(mktemp -d)
  local dir; dir=$(fetch_source curl "$work")
  cd "$work/$dir"
  ./configure -q --host=$HOST --prefix="$out" --with-schannel --disable-shared --enable-static \
    --without-libpsl --without-brotli --without-zstd --without-libidn2 --without-nghttp2 \
    --disable-ldap --disable-ldaps --disable-manual --disable-ftp --disable-file --disable-dict \
    --disable-telnet --disable-tftp --disable-pop3 --disable-imap --disable-smtp --disable-gopher \
    --disable-mqtt --disable-rtsp --disable-smb --disable-ntlm-wb \
    --with-zlib=$ZLIB_PREFIX CC=$CC_X >/dev/null
  make -s -j"$(nproc)" -C lib >/dev/null
  make -s -C lib install >/dev/null && make -s -C include install >/dev/null
  cd / && rm -rf "$work"
}

build_cmake_pkg() { # package out extra-cmake-args...
  local pkg=$1 out=$2; shift 2
  local work; work=$(mktemp -d)
  local dir; dir=$(fetch_source "$pkg" "$work")
  cmake -S "$work/$dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$CC_X -DCMAKE_CXX_COMPILER=$CXX_X \
    -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$work/build" >/dev/null
  cmake --install "$work/build" >/dev/null
  cd / && rm -rf "$work"
}

ensure() { # package builder-function [args]
  local pkg=$1; shift
  local ver; ver=$(src_version "$pkg")
  [ -n "$ver" ] || { echo "no source package $pkg (deb-src entries missing?)" >&2; exit 1; }
  local out="$CACHE_ROOT/$pkg-${ver//[:~]/_}"
  if [ -f "$out/.done" ]; then log "$pkg $ver: cached"; else
    log "$pkg $ver: building"
    rm -rf "$out"
    "$@" "$out"
    touch "$out/.done"
  fi
  ln -sfn "$out" "$CACHE_ROOT/$pkg"
}

curl_builder() { build_curl "$1"; }
tinyxml2_builder() { build_cmake_pkg tinyxml2 "$1" -Dtinyxml2_BUILD_TESTING=OFF; }
jsoncpp_builder() { build_cmake_pkg libjsoncpp "$1" -DJSONCPP_WITH_TESTS=OFF \
  -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF -DJSONCPP_WITH_PKGCONFIG_SUPPORT=OFF \
  -DJSONCPP_WITH_CMAKE_PACKAGE=OFF -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF; }
elpp_builder() { mkdir -p "$1/include" "$1/src"; cp /usr/include/easylogging++.h "$1/include/";
  cp /usr/include/easylogging++.cc "$1/src/"; }

ensure curl curl_builder
ensure tinyxml2 tinyxml2_builder
ensure libjsoncpp jsoncpp_builder
ensure easyloggingpp elpp_builder
