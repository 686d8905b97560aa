#!/usr/bin/env bash
# Idempotent machine set-up for both targets: Debian packages, the i386 architecture for
# 32-bit Wine, deb-src entries, and the i686-w64-mingw32 builds of libcurl, tinyxml2 and jsoncpp
# from Debian's source packages into a cache folder keyed by package version.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
CACHE_ROOT=${INSTALLER_DEPS_CACHE:-/var/cache/installer-deps}
export DEBIAN_FRONTEND=noninteractive

log() { printf '[setup] %s\n' "$*"; }

NATIVE_PKGS=(build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
  libcurl4-openssl-dev libtinyxml2-dev libjsoncpp-dev libeasyloggingpp-dev zlib1g-dev libssl-dev
  libgtest-dev libgmock-dev libcpp-httplib-dev
  nginx-light aria2 curl osslsigncode openssl zip unzip python3 file binutils python3-pil time)
WIN_PKGS=(g++-mingw-w64-i686 gcc-mingw-w64-i686 libz-mingw-w64-dev dpkg-dev autoconf automake libtool
  wine wine32:i386 fonts-wine fonts-liberation fonts-wqy-microhei fonts-arabeyes
  fonts-lohit-deva fonts-thai-tlwg
  libfreetype6:i386 libfontconfig1:i386 libgnutls30:i386 libxrender1:i386 libxrandr2:i386
  libxi6:i386 libxcursor1:i386 libxinerama1:i386 libxcomposite1:i386 libxfixes3:i386
  xvfb xauth imagemagick xdotool x11-utils)

need_update=0
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  log "adding the i386 architecture"
  dpkg --add-architecture i386
  need_update=1
fi

# deb-src entries: the same sources as the machine's own, with Types: deb-src.
src_list=/etc/apt/sources.list.d/installer-deb-src.sources
if [ ! -f "$src_list" ]; then
  base=/etc/apt/sources.list.d/debian.sources
  if [ -f "$base" ]; then
    sed 's/^Types:.*/Types: deb-src/' "$base" > "$src_list"
  elif [ -f /etc/apt/sources.list ]; then
    grep -E '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' > /etc/apt/sources.list.d/installer-deb-src.list
    touch "$src_list"
  fi
  need_update=1
fi

missing=()
for p in "${NATIVE_PKGS[@]}" "${WIN_PKGS[@]}"; do
  name=${p%%:*}; arch=${p#*:}; [ "$arch" = "$p" ] && arch=""
  q=$name; [ -n "$arch" ] && q="$name:$arch"
  if ! dpkg-query -W -f='${Status}' "$q" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  log "installing ${#missing[@]} packages"
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
elif [ $need_update = 1 ]; then
  apt-get update -qq
fi

"$here/scripts/build-win-deps.sh" "$CACHE_ROOT"
log "done"
