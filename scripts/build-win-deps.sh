#!/usr/bin/env bash
# Cross-builds libcurl (Schannel, static, zlib), tinyxml2 and jsoncpp for i686-w64-mingw32 from
# Debian's source packages with Debian's patches applied (security fixes ship as patches), and
# copies easylogging++ from the Debian header package.
# Output: $1/<package>-<version>-r<recipe>/ with include/ and lib/, and the link $1/<package> to
# it; a finished folder is reused.
set -euo pipefail

# Raise when the way the libraries are built changes, so that older builds are not reused
# (2: Debian's patches applied; 1 had the bare upstream tarballs).
RECIPE=2

CACHE_ROOT=${1:?cache folder}
HOST=i686-w64-mingw32
CC_X=$HOST-gcc-posix
CXX_X=$HOST-g++-posix
ZLIB_PREFIX=/usr/$HOST
mkdir -p "$CACHE_ROOT"
log() { printf '[win-deps] %s\n' "$*"; }

src_version() { # empty when apt knows no source package of that name (or has no source index)
  { apt-cache showsrc "$1" 2>/dev/null || true; } | awk '/^Version:/{print $2}' | sort -V | tail -n1
}

fetch_source() { # package work-folder -> prints the unpacked, patched source folder
  local pkg=$1 work=$2
  mkdir -p "$work" && cd "$work"
  apt-get source -qq --download-only "$pkg" >/dev/null 2>&1
  local dsc; dsc=$(ls ./*.dsc | head -n1)
  # apt checked the files against the signed index; the signature check of dpkg-source cannot
  # find the uploaders' keys here and only talks.
  dpkg-source -q -x "$dsc" "$work/src" >"$work/dpkg-source.log" 2>&1 ||
    { cat "$work/dpkg-source.log" >&2; exit 1; }
  if [ -f "$work/src/debian/patches/series" ] && grep -qv '^\s*\(#\|$\)' "$work/src/debian/patches/series" &&
     [ ! -s "$work/src/.pc/applied-patches" ]; then
    echo "$pkg: Debian's patches were not applied" >&2; exit 1
  fi
  echo "$work/src"
}

unapply_patches() { # source-folder patch... : reverts those of the patches that are applied, last first
  local dir=$1; shift
  local i
  for ((i = $#; i >= 1; i--)); do
    grep -qxF "${!i}" "$dir/.pc/applied-patches" 2>/dev/null || continue
    patch -s -R -p1 -d "$dir" < "$dir/debian/patches/${!i}" >&2
    grep -vxF "${!i}" "$dir/.pc/applied-patches" > "$dir/.pc/applied-patches.new" || true
    mv "$dir/.pc/applied-patches.new" "$dir/.pc/applied-patches"
  done
}

regenerate_if_patched() { # source-folder: autoreconf when an applied patch changed build inputs
  local dir=$1 p
  [ -f "$dir/.pc/applied-patches" ] || return 0
  while read -r p; do
    if grep -qE '^\+\+\+ [^ ]*(configure\.ac|Makefile\.am|Makefile\.inc|\.m4|acinclude)' \
        "$dir/debian/patches/$p"; then
      log "regenerating the build system ($p changes its inputs)"
      (cd "$dir" && autoreconf -fi >autoreconf.log 2>&1) || { cat "$dir/autoreconf.log" >&2; exit 1; }
      return
    fi
  done < "$dir/.pc/applied-patches"
}

record_patches() { # source-folder out: the patches a build carries, for whoever asks later
  cat "$1/.pc/applied-patches" > "$2/debian-patches" 2>/dev/null || : > "$2/debian-patches"
}

build_curl() {
  local out=$1 work; work=$(mktemp -d)
  local dir; dir=$(fetch_source curl "$work")
  # The last two patches turn the tree into Debian's GnuTLS and NSS flavours (library renamed);
  # Debian pops them for its OpenSSL flavour, and the Schannel build needs the same tree.
  unapply_patches "$dir" 90_gnutls.patch 99_nss.patch
  regenerate_if_patched "$dir"
  record_patches "$dir" "$out"
  cd "$dir"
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
  regenerate_if_patched "$dir"
  record_patches "$dir" "$out"
  cmake -S "$dir" -B "$work/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_C_COMPILER=$CC_X -DCMAKE_CXX_COMPILER=$CXX_X \
    -DCMAKE_INSTALL_PREFIX="$out" -DBUILD_SHARED_LIBS=OFF "$@" >/dev/null
  cmake --build "$work/build" >/dev/null
  cmake --install "$work/build" >/dev/null
  cd / && rm -rf "$work"
}

linked_build() { # package -> the folder $CACHE_ROOT/<package> points at, when finished by this recipe
  local target; target=$(readlink "$CACHE_ROOT/$1" 2>/dev/null) || return 0
  case $target in *-r$RECIPE) [ -f "$target/.done" ] && echo "$target" ;; esac
  return 0
}

lists_updated=0
update_lists_once() {
  [ $lists_updated = 1 ] && return
  log "no source index for $1: updating apt's lists"
  apt-get update -qq
  lists_updated=1
}

ensure() { # package builder-function [args]
  local pkg=$1; shift
  local ver; ver=$(src_version "$pkg")
  if [ -z "$ver" ]; then
    # Images often ship without apt's lists: a finished build needs none of them.
    local done_build; done_build=$(linked_build "$pkg")
    if [ -n "$done_build" ]; then
      log "$pkg: no source index, reusing $(basename "$done_build")"
      return
    fi
    update_lists_once "$pkg"
    ver=$(src_version "$pkg")
  fi
  [ -n "$ver" ] || { echo "no source package $pkg (deb-src entries missing?)" >&2; exit 1; }
  local out="$CACHE_ROOT/$pkg-${ver//[:~]/_}-r$RECIPE"
  if [ -f "$out/.done" ]; then log "$pkg $ver: cached"; else
    log "$pkg $ver: building"
    rm -rf "$out"
    mkdir -p "$out"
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
