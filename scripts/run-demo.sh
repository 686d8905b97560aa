#!/usr/bin/env bash
# The installer's main job on this machine, against local stand-ins of the outside services:
#  1. starts the telemetry stand-in on loopback and points every service role of the installer's
#     deployment at it through the [Hosts] section of bm_downloader.cfg;
#  2. runs the headless installer from a fresh demo folder and shows its log (the configuration
#     it loaded from its embedded package, admission, ordered shutdown);
#  3. downloads a 64 MiB demo package from a local server through the download engine
#     (4 connections, 1 MiB segments) and checks its MD5.
#   scripts/run-demo.sh [--no-setup]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = --no-setup ] || scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${JOBS:-2}" --target installer installer_download fault_server telemetry_standin
bin=$PWD/build/linux/bin
demo=$PWD/build/demo
rm -rf "$demo" && mkdir -p "$demo"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done' EXIT

wait_for() { for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done; echo "no $1" >&2; exit 1; }

"$bin/telemetry_standin" --port-file "$demo/standin.port" --max-seconds 600 >/dev/null 2>&1 &
pids+=($!)
wait_for "$demo/standin.port"
standin="http://127.0.0.1:$(cat "$demo/standin.port")"
cp "$bin/installer" "$demo/"
{
  printf '[Hosts]\r\n'
  sed -n 's/.*<Service role="\([^"]*\)".*/\1/p' skin/configure/deployment.xml |
    while read -r role; do printf '%s=%s\r\n' "$role" "$standin"; done
} > "$demo/bm_downloader.cfg"

echo "--- running $demo/installer (services: $standin)"
"$demo/installer" >/dev/null
echo "--- $demo/installer.log"
cat "$demo/installer.log"

echo "--- downloading the demo package through the engine"
head -c $((64 << 20)) /dev/urandom > "$demo/OrvantaScreenRecorder_setup.exe"
"$bin/fault_server" "$demo/OrvantaScreenRecorder_setup.exe" "$demo/server.port" >/dev/null 2>&1 &
pids+=($!)
wait_for "$demo/server.port"
url="http://127.0.0.1:$(cat "$demo/server.port")/OrvantaScreenRecorder_setup.exe"
mkdir -p "$demo/download"
"$bin/installer_download" "$url" "$demo/download/OrvantaScreenRecorder_setup.exe" --threads 4
want=$(md5sum < "$demo/OrvantaScreenRecorder_setup.exe" | cut -d' ' -f1)
got=$(md5sum < "$demo/download/OrvantaScreenRecorder_setup.exe" | cut -d' ' -f1)
echo "MD5 source $want, downloaded $got"
[ "$want" = "$got" ] && echo "demo: package downloaded intact"
