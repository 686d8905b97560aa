#!/usr/bin/env bash
# The real installer.exe under Wine on a private Xvfb display, driven with real mouse input as a
# person would drive it, against the loopback stand-ins:
#  1. the shipped installer in English: start page, consent cleared and given again, settings
#     unfolded, the close question answered "Continue", install of the Authenticode-signed
#     Windows demo package, which is then started (the shipped configuration starts it at once);
#  2. the same installer with AutoRun=1 in its settings file: it presses install by itself, and
#     after the install starts itself again (that second instance is ended);
#  3. a variant whose package offers Thai too and leaves the start to the person, run with the
#     system language of Japanese, Arabic, Hindi and Thai: start page, settings, close question,
#     progress, result page, the launch animation;
#  4. a package signed by another publisher (box 7 and the failure page), and a variant whose
#     package forbids the country the geolocation stand-in names (box 14).
# Every screenshot is saved as a PNG and its path printed. Called by scripts/run-demo.sh --windows.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${JOBS:-2}" --target telemetry_standin
cmake --preset windows >/dev/null
cmake --build --preset windows -j "${JOBS:-2}" --target installer installer_languages \
  installer_refusing layout_viewer flow_packages
lin=$PWD/build/linux/bin
win=$PWD/build/windows
demo=$PWD/build/demo-windows
shots=$demo/shots
rm -rf "$demo" && mkdir -p "$demo/files" "$shots"
pids=()
cleanup() {
  WINEPREFIX=$demo/prefix wineserver -k 2>/dev/null || true
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
wait_for() { for _ in $(seq 200); do [ -s "$1" ] && return 0; sleep 0.1; done; echo "no $1" >&2; exit 1; }

export WINEPREFIX=$demo/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml,winedbg.exe="
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY=$display
wineboot -i >/dev/null 2>&1
tmpdir=$WINEPREFIX/drive_c/users/$(id -un)/Temp
product="$WINEPREFIX/drive_c/Program Files/Zelvik/Orvanta Screen Recorder/OrvantaScreenRecorder.exe"

"$lin/telemetry_standin" --port-file "$demo/standin.port" --max-seconds 1800 \
  --files "$demo/files" --product OrvantaScreenRecorder_setup.exe >/dev/null 2>&1 &
pids+=($!)
wait_for "$demo/standin.port"
standin="http://127.0.0.1:$(cat "$demo/standin.port")"
serve() { cp "$win/flow-packages/$1.exe" "$demo/files/OrvantaScreenRecorder_setup.exe"; }

# Where the controls are, measured by the same backend in the same Wine.
rects=$demo/rects.txt
viewer() { wine "$win/bin/layout_viewer.exe" --out "$(winepath -w "$demo/viewer.png")" "$@" 2>/dev/null | tr -d '\r'; }
{
  viewer --layout InstallMainWnd.xml --height 371 --rect install_btn --rect license_checkbox \
    --rect install_setting --rect closebtn
  viewer --layout InstallMainWnd.xml --tab main_tablayout=0 --tab page_layout=1 --show start_app \
    --height 360 --rect start_app
  viewer --layout InstallMainWnd.xml --tab main_tablayout=0 --tab page_layout=1 --height 360 \
    --show layout_install_fail --hide layout_install_ok --rect retry_btn
  viewer --layout MessageBox.xml --rect btn_yes --rect btn_no
  # A box without its second button (kind 14) has its first one where the second would be.
  viewer --layout MessageBox.xml --hide btn_no --rect btn_yes | sed 's/^rect btn_yes /rect btn_yes_alone /'
} > "$rects"

# One installer run: the program, its settings text, the system language.
run_installer() { # exe settings lang
  local folder=$demo/run-$(basename "$1" .exe)-$RANDOM
  mkdir -p "$folder"
  cp "$1" "$folder/installer.exe"
  {
    printf '[Hosts]\r\n'
    sed -n 's/.*<Service role="\([^"]*\)".*/\1/p' skin/configure/deployment.xml |
      while read -r role; do printf '%s=%s\r\n' "$role" "$standin"; done
    printf '%s' "$2"
  } > "$folder/bm_downloader.cfg"
  (cd "$folder" && LANG=$3 LC_ALL=$3 wine installer.exe >/dev/null 2>&1) &
  wid=$(timeout 60 xdotool search --sync --onlyvisible --name "Orvanta Screen Recorder" | head -1)
  sleep 1.5
}
end_installer() { wineserver -k 2>/dev/null || true; sleep 0.5; rm -rf "$tmpdir"/OrvantaScreenRecorder_setup; }
shot() { # name [window]
  import -window "${2:-$wid}" "$shots/$1.png"
  echo "screenshot: $shots/$1.png"
}
click_at() { # window control
  read -r _ _ l t r b < <(grep "^rect $2 " "$rects")
  eval "$(xdotool getwindowgeometry --shell "$1")"
  # A press and a release apart, as a hand makes them (a click of no duration can be lost).
  xdotool mousemove --sync $((X + (l + r) / 2)) $((Y + (t + b) / 2)) sleep 0.2 mousedown 1 sleep 0.15 mouseup 1
  echo "clicked $2"
}
click() { click_at "$wid" "$1"; }
box() { timeout 60 xdotool search --sync --onlyvisible --name "MSGUIDemo" | head -1; }
# Under Wine on a display without a window manager the first press on a new box only brings it
# forward; a person presses again, and so does this.
answer() { # box button
  click_at "$1" "$2"
  sleep 0.7
  if xwininfo -id "$1" 2>/dev/null | grep -q IsViewable; then click_at "$1" "$2"; sleep 0.5; fi
}
wait_log() { # text seconds
  for _ in $(seq $(($2 * 10))); do
    cat "$demo"/run-*/*.log "$tmpdir"/*/*.log 2>/dev/null | grep -aqF -- "$1" && return 0
    sleep 0.1
  done
  echo "not seen in the installer's log: $1" >&2
  return 1
}
new_logs() { rm -f "$demo"/run-*/*.log "$tmpdir"/*/*.log 2>/dev/null || true; }

echo "--- 1. the shipped installer, English"
serve good
run_installer "$win/bin/installer.exe" "" en_US.UTF-8
shot start-en
click license_checkbox && sleep 0.5 && shot consent-cleared-en
click license_checkbox && sleep 0.3
click install_setting && sleep 0.7 && shot settings-en
click install_setting && sleep 0.5
click closebtn && b=$(box) && sleep 0.7 && shot box2-close-en root
answer "$b" btn_yes
click install_btn
sleep 0.3 && shot progress-en
wait_log "StartTargetMainExe" 300
sleep 2
first_log=$(ls -t "$tmpdir"/OrvantaScreenRecorder_setup/*_20*.log | head -1)
echo "--- the installer's log ($first_log)"
tr -d '\r' < "$first_log"
echo "--- the demo product's own log"
tr -d '\r' < "$product.runs.log" 2>/dev/null || echo "(none)"
[ -f "$product.runs.log" ] || { echo "windows demo: the product was not started"; exit 1; }
grep -aq " Cmd Finished" "$first_log" || { echo "windows demo: no \" Cmd Finished\""; exit 1; }
cp "$first_log" "$demo/installer-en.log"
end_installer

echo "--- 2. AutoRun: install pressed by the window itself, then the restart"
new_logs
run_installer "$win/bin/installer.exe" $'[Settings]\r\nAutoRun=1\r\n' en_US.UTF-8
wait_log " Force Exit 8" 300
echo "the unattended run installed and restarted itself: $(cat "$tmpdir"/*/*.log | grep -ac " Force Exit")" \
  "force-exit lines"
end_installer

echo "--- 3. languages"
for lang in ja_JP ar_SA hi_IN th_TH; do
  short=${lang%%_*}
  rm -rf "$WINEPREFIX/drive_c/Program Files/Zelvik"
  new_logs
  run_installer "$win/bin/installer_languages.exe" "" "$lang.UTF-8"
  shot "start-$short"
  click install_setting && sleep 0.7 && shot "settings-$short"
  click install_setting && sleep 0.5
  click closebtn && b=$(box) && sleep 0.7 && shot "box2-close-$short" root
  answer "$b" btn_yes
  click install_btn
  sleep 0.3 && shot "progress-$short"
  wait_log " Install Totally Take" 300
  sleep 1.5 && shot "result-$short"
  click start_app
  sleep 0.7 && shot "launch-$short" root
  wait_log "StartTargetMainExe" 60
  end_installer
done

echo "--- 4. a package of another publisher, and a refused country"
serve wrong
new_logs
run_installer "$win/bin/installer.exe" "" en_US.UTF-8
click install_btn
b=$(box) && sleep 0.7 && shot box7-signature-en root
answer "$b" btn_yes && sleep 0.5 && shot failure-en
end_installer
curl -sf -d "" "$standin/_mode?country=US" >/dev/null
folder=$demo/run-refused
mkdir -p "$folder"
cp "$win/bin/installer_refusing.exe" "$folder/installer.exe"
{
  printf '[Hosts]\r\n'
  sed -n 's/.*<Service role="\([^"]*\)".*/\1/p' skin/configure/deployment.xml |
    while read -r role; do printf '%s=%s\r\n' "$role" "$standin"; done
} > "$folder/bm_downloader.cfg"
(cd "$folder" && wine installer.exe >/dev/null 2>&1) &
b=$(box) && sleep 0.7 && shot box14-refused-en root
answer "$b" btn_yes_alone
wait_log " Wait exit 3" 30
end_installer

echo "windows demo: the demo product is installed and started"
