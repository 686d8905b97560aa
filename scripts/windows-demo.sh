#!/usr/bin/env bash
# The real installer.exe under Wine on a private Xvfb display, driven with real mouse input as a
# person would drive it, against the loopback stand-ins: start page, consent, settings, install
# of the Authenticode-signed Windows demo package, the result page and the start of the installed
# demo product. Screenshots of what was on screen are saved as PNG files and their paths printed.
# Called by scripts/run-demo.sh --windows.
#   scripts/windows-demo.sh
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${JOBS:-2}" --target telemetry_standin
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${JOBS:-2}" --target installer layout_viewer flow_packages
lin=$PWD/build/linux/bin
win=$PWD/build/windows
demo=$PWD/build/demo-windows
shots=$demo/shots
rm -rf "$demo" && mkdir -p "$demo/files" "$shots"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  WINEPREFIX=$demo/prefix wineserver -k 2>/dev/null || true
}
trap cleanup EXIT
wait_for() { for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.1; done; echo "no $1" >&2; exit 1; }

export WINEPREFIX=$demo/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
wineboot -i >/dev/null 2>&1

# The update service hands out the demo package signed by the test publisher at build time.
cp "$win/flow-packages/good.exe" "$demo/files/OrvantaScreenRecorder_setup.exe"
"$lin/telemetry_standin" --port-file "$demo/standin.port" --max-seconds 1200 \
  --files "$demo/files" --product OrvantaScreenRecorder_setup.exe >/dev/null 2>&1 &
pids+=($!)
wait_for "$demo/standin.port"
standin="http://127.0.0.1:$(cat "$demo/standin.port")"
cp "$win/bin/installer.exe" "$demo/"
{
  printf '[Hosts]\r\n'
  sed -n 's/.*<Service role="\([^"]*\)".*/\1/p' skin/configure/deployment.xml |
    while read -r role; do printf '%s=%s\r\n' "$role" "$standin"; done
} > "$demo/bm_downloader.cfg"

# Where the controls of the main window are, measured by the same backend in the same Wine.
rects=$demo/rects.txt
wine "$win/bin/layout_viewer.exe" --layout InstallMainWnd.xml --out "$(winepath -w "$demo/layout.png")" \
  --height 371 --rect install_btn --rect license_checkbox --rect install_setting \
  --rect install_closebtn > "$rects" 2>/dev/null
wine "$win/bin/layout_viewer.exe" --layout InstallMainWnd.xml --out "$(winepath -w "$demo/result.png")" \
  --tab main_tablayout=0 --tab page_layout=1 --show start_app --rect start_app --rect retry_btn \
  >> "$rects" 2>/dev/null
tr -d '\r' < "$rects" > "$rects.unix" && mv "$rects.unix" "$rects"

shot() { # name
  import -window root "$shots/$1.png"
  echo "screenshot: $shots/$1.png"
}
window_id() { xdotool search --sync --onlyvisible --name "$1" | head -1; }
click() { # control name, in the main window
  read -r _ _ l t r b < <(grep "^rect $1 " "$rects")
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  xdotool mousemove --sync $((X + (l + r) / 2)) $((Y + (t + b) / 2)) click 1
  echo "clicked $1"
}
wait_log() { # text, seconds
  for _ in $(seq $((${2} * 10))); do
    grep -aqF -- "$1" "$demo"/*.log "$tmpdir"/*/*.log 2>/dev/null && return 0
    sleep 0.1
  done
  echo "not seen in the installer's log: $1" >&2
  return 1
}

tmpdir=$WINEPREFIX/drive_c/users/$(id -un)/Temp
(cd "$demo" && wine installer.exe >/dev/null 2>&1) &
pids+=($!)
wid=$(window_id "Orvanta Screen Recorder")
sleep 1
shot start-en
click license_checkbox && sleep 0.5 && shot consent-cleared-en
click license_checkbox && sleep 0.3
click install_setting && sleep 0.5 && shot settings-en
click install_setting && sleep 0.5
click install_btn
sleep 1 && shot progress-en
wait_log " Cmd Finished" 300
sleep 1 && shot result-en
click start_app
wait_log "StartTargetMainExe" 60
sleep 2
product="$WINEPREFIX/drive_c/Program Files/Zelvik/Orvanta Screen Recorder/OrvantaScreenRecorder.exe"
echo "--- the installer's log"
cat "$tmpdir"/*/*_20*.log 2>/dev/null | tr -d '\r' || cat "$demo"/*.log
echo "--- the demo product's own log"
tr -d '\r' < "$product.runs.log" 2>/dev/null || echo "(none)"
[ -f "$product.runs.log" ] && echo "windows demo: the demo product is installed and started" || {
  echo "windows demo: the product was not started"
  exit 1
}
