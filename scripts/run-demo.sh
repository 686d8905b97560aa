#!/usr/bin/env bash
# The installer's main job on this machine, against local stand-ins of the outside services:
#  1. starts the telemetry stand-in on loopback and points every service role of the installer's
#     deployment at it through the [Hosts] section of bm_downloader.cfg;
#  2. runs the headless installer from a fresh demo folder and shows its logs: its window opens
#     headless (start events, start-up queries to the stand-ins); nobody presses a button, so
#     after two quiet seconds it closes as a person walking away would, and the process ends in
#     its ordered shutdown;
#  3. opens the installer's window headless under a demo driver (tools/install_flow) that
#     presses its buttons as a person would, against the stand-ins: the install button starts
#     the worker, which asks the update-service stand-in for the demo product, downloads the demo
#     package (signed for this run by a test authority made here) through the segmented engine,
#     verifies its MD5 and signature, runs it silently into build/demo/Program Files; then the
#     installed demo product is started; prints the log, the events the analytics stand-ins
#     received, the package's install log and the demo product's own log.
#   scripts/run-demo.sh [--no-setup] [--windows]
# --windows runs the real installer.exe under Wine instead, on a private Xvfb display, with real
# mouse input, and saves screenshots of its pages and boxes (scripts/windows-demo.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
setup=1 windows=0
for arg in "$@"; do
  case $arg in
    --no-setup) setup=0 ;;
    --windows) windows=1 ;;
    *) echo "usage: scripts/run-demo.sh [--no-setup] [--windows]" >&2; exit 2 ;;
  esac
done
[ "$setup" = 0 ] || scripts/setup.sh
[ "$windows" = 0 ] || exec scripts/windows-demo.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${JOBS:-2}" --target installer installer_flow telemetry_standin \
  demo_package
bin=$PWD/build/linux/bin
demo=$PWD/build/demo
rm -rf "$demo" && mkdir -p "$demo"
pids=()
trap 'for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done' EXIT

wait_for() { for _ in $(seq 100); do [ -s "$1" ] && return 0; sleep 0.1; done; echo "no $1" >&2; exit 1; }

# The demo package as the update service would hand it out: signed by the test publisher.
sh tools/sign_package.sh pki "$demo/pki" >/dev/null
mkdir -p "$demo/files" "$demo/tmp"
sh tools/sign_package.sh appended "$demo/pki/signer.pem" "$demo/pki/signer.key" \
  "$bin/demo_package" "$demo/files/OrvantaScreenRecorder_setup.exe"

"$bin/telemetry_standin" --port-file "$demo/standin.port" --max-seconds 600 \
  --files "$demo/files" --product OrvantaScreenRecorder_setup.exe >/dev/null 2>&1 &
pids+=($!)
wait_for "$demo/standin.port"
standin="http://127.0.0.1:$(cat "$demo/standin.port")"
cp "$bin/installer" "$demo/"
{
  printf '[Hosts]\r\n'
  sed -n 's/.*<Service role="\([^"]*\)".*/\1/p' skin/configure/deployment.xml |
    while read -r role; do printf '%s=%s\r\n' "$role" "$standin"; done
  printf '[Trust]\r\nCaFile=%s\r\n' "$demo/pki/ca.pem"
} > "$demo/bm_downloader.cfg"

echo "--- running $demo/installer (services: $standin)"
TMPDIR="$demo/tmp" "$demo/installer" >/dev/null
echo "--- $demo/installer.log, then the log in its work folder"
cat "$demo/installer.log" "$demo"/tmp/OrvantaScreenRecorder_setup/*_20*.log
rm -f "$demo"/tmp/OrvantaScreenRecorder_setup/*_20*.log

echo "--- the installer window, its buttons pressed by a demo driver: $demo/installer_flow"
cp "$bin/installer_flow" "$demo/"
target="$demo/Program Files/Orvanta Screen Recorder"
curl -s -X POST "$standin/_reset" >/dev/null
status=0
TMPDIR="$demo/tmp" "$demo/installer_flow" "$target" || status=$?
echo "--- $demo/installer_flow.log"
cat "$demo/installer_flow.log"
echo "--- events and funnel records the analytics stand-ins received"
curl -s "$standin/_recorded" | python3 -c '
import json, sys, urllib.parse
for r in json.load(sys.stdin):
    if r["path"].endswith("/g/collect"):
        q = dict(urllib.parse.parse_qsl(r["target"].split("?", 1)[-1]))
        print("event  ", q.get("ep.bm_category"), "|", q.get("ep.bm_action"), "|", q.get("ep.bm_label", ""))
    elif r["path"] in ("/collect", "/collector"):
        try:
            body = json.loads(r["body"])
        except ValueError:
            continue
        a = body.get("actions", {})
        print("funnel ", a.get("event_type"), "|", a.get("core_func_name", ""), a.get("func_step", ""),
              "|", a.get("event_category"), "|", a.get("event_action"), "|", a.get("event_label"))
    elif r["path"].startswith(("/queryDownloader", "/api/exception")):
        print("service", r["method"], r["path"])
'
echo "--- the package's install log"
cat "$demo"/tmp/*_Setup_*.log 2>/dev/null || echo "(none)"
echo "--- the demo product's own log"
cat "$target"/OrvantaScreenRecorder.exe.runs.log 2>/dev/null || echo "(none)"
[ "$status" = 0 ] && echo "demo: the demo product is installed and started" || { echo "demo: the attempt failed"; exit 1; }
