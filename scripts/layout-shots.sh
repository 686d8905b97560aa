#!/usr/bin/env bash
# Screenshots of the skin layouts in English, Japanese, Arabic, Hindi and Thai, made by the
# Windows build of the layout viewer under Wine on a private Xvfb display. The shipped
# configuration does not offer Thai, so the Thai shots use a copy of the package whose language
# list does.
#
#   scripts/layout-shots.sh [build/windows] [docs/screenshots]
#
# Needs the windows preset built (layout_viewer.exe), wine and Xvfb (scripts/setup.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build/windows}
out=${2:-$here/docs/screenshots}
viewer=$build/bin/layout_viewer.exe
[ -f "$viewer" ] || { echo "build the windows preset first: $viewer is missing" >&2; exit 1; }
mkdir -p "$out"

# A display of our own; the first free number from 90 up.
display=90
while [ -e /tmp/.X11-unix/X$display ] || [ -e /tmp/.X$display-lock ]; do display=$((display + 1)); done
Xvfb :$display -screen 0 1280x900x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
export WINEPREFIX=${WINEPREFIX:-${INSTALLER_WINEPREFIX:-$HOME/.cache/installer-wineprefix}}
desktop='HKCU\Control Panel\Desktop'
raised_dpi=0
finish() {
  # A shot that failed at 144 dpi must not leave the shared prefix there.
  if [ "$raised_dpi" = 1 ]; then wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1 || true; fi
  # Wine keeps its server (and its display connection) a few seconds after the last program.
  wineserver -w 2>/dev/null || true
  kill $xvfb 2>/dev/null || true
}
trap finish EXIT
sleep 1
export DISPLAY=:$display

winpath() { echo "Z:${1//\//\\}"; }

shot() {  # name, then viewer arguments
  local name=$1
  shift
  "$here/scripts/wine-run" "$viewer" --out "$(winpath "$out/$name.png")" "$@" >/dev/null
  echo "$out/$name.png"
}

# The package with Thai in its language list.
thai_package=$(mktemp -d)/skin-thai.zip
python3 - "$build/skin.zip" "$thai_package" <<'PY'
import sys, zipfile
src, dst = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(src) as zin, zipfile.ZipFile(dst, "w", zipfile.ZIP_DEFLATED) as zout:
    for item in zin.infolist():
        data = zin.read(item.filename)
        if item.filename.lower().endswith("configure/configure.xml"):
            data = data.replace(b'#tr#hi"', b'#tr#hi#th"')
        zout.writestr(item, data)
PY

# Language, its item in the language box, and the package it needs.
for entry in english:0 japanese:1 arabic:8 hindi:15 thai:16; do
  lang=${entry%:*}
  file="language\\language_$lang.xml"
  package=()
  [ "$lang" = thai ] && package=(--package "$(winpath "$thai_package")")
  main=("${package[@]}" --layout InstallMainWnd.xml --lang "$file" --text extra_text= --select "language_combox=${entry#*:}"
        --text 'install_file_path_edit=C:\Program Files\Zelvik')
  # The package carries three banner pictures; the window drops the other two dots.
  banner=(--hide image_option_4 --hide image_option_5)
  shot "start-compact-$lang" "${main[@]}" --height 371
  shot "start-settings-$lang" "${main[@]}" --height 571 --select install_setting
  shot "progress-$lang" "${main[@]}" --tab main_tablayout=1 --height 360 "${banner[@]}" \
    --format install_label=45 --value install_progress=45
  shot "success-$lang" "${main[@]}" --height 371 --tab page_layout=1
  shot "failure-$lang" "${main[@]}" --height 371 --tab page_layout=1 --hide layout_install_ok \
    --show layout_install_fail
  shot "messagebox-$lang" "${package[@]}" --layout MessageBox.xml --lang "$file" --msgtext msg_describe=CancelDesText \
    --msgtext msg_question=CancelQueText --msgtext btn_yes=ContinueText --msgtext btn_no=CancelText
  shot "animation-$lang" --layout transWnd.xml
done

# The language list open over the real window: a capture of the whole display (imagemagick's
# import), since the list is a window of its own.
"$here/scripts/wine-run" "$viewer" --out "$(winpath "$out/.dropdown-window.png")" --layout InstallMainWnd.xml \
  --lang 'language\language_japanese.xml' --text extra_text= --height 571 --select language_combox=1 \
  --text 'install_file_path_edit=C:\Program Files\Zelvik' --click language_combox --delay 4000 >/dev/null &
viewer_pid=$!
sleep 3
import -window root "$out/combo-open-japanese.png"
wait $viewer_pid
rm -f "$out/.dropdown-window.png"
convert "$out/combo-open-japanese.png" -bordercolor black -border 1 -fuzz 2% -trim +repage "$out/combo-open-japanese.png"
echo "$out/combo-open-japanese.png"

# The same layouts on a 150 % screen (144 dpi) in a process that declares itself DPI aware.
raised_dpi=1
wine reg add "$desktop" /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1
wineserver -w
shot "start-settings-english-150" --dpi-aware 1 --layout InstallMainWnd.xml \
  --lang 'language\language_english.xml' --text extra_text= --height 571 --select install_setting \
  --text 'install_file_path_edit=C:\Program Files\Zelvik'
shot "messagebox-english-150" --dpi-aware 1 --layout MessageBox.xml --lang 'language\language_english.xml' \
  --msgtext msg_describe=CancelDesText --msgtext btn_yes=ContinueText --msgtext btn_no=CancelText
wine reg delete "$desktop" /v LogPixels /f >/dev/null 2>&1
raised_dpi=0
wineserver -w
