#!/usr/bin/env bash
# Start-up of installer.exe against a floor, both under the same Wine in the same run: the wall
# time from launching the process to the first painted frame of its main window, and the peak
# resident memory (VmHWM) of the Wine process of the executable at that moment. The floor,
# bare_window.exe, opens one window of the installer's size and paints it once with GDI, so the
# ratios show what the installer adds to what any Win32 window costs under this Wine.
#
# Everything is watched from outside (bench/startup/first_frame.py): the X display of a private
# Xvfb is polled for the window's title until the window is viewable and its pixels are no longer
# a single colour. After each run every process of the private prefix is ended (wineserver -k):
# without a network the installer keeps running after it painted. The installer finds a local
# settings file beside it that points every service at a closed loopback port, so a run sends
# nothing off the machine.
#
#   bench/startup/run_startup_bench.sh
#
# Environment: BENCH_RUNS (counted runs per program, default 5), BENCH_POLL_MS (poll interval,
# default 5), BENCH_TIMEOUT (seconds a start may take to paint, default 60), BUILD_DIR (default
# build/windows), JOBS (build jobs, default 1), BENCH_NO_BUILD=1 (use the executables already in
# BUILD_DIR/bin).
# Prints every run, then a table of medians and the ratio installer / floor for both measures.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/../.." && pwd)
BUILD_DIR=${BUILD_DIR:-$ROOT/build/windows}
RUNS=${BENCH_RUNS:-5}
POLL_MS=${BENCH_POLL_MS:-5}
TIMEOUT=${BENCH_TIMEOUT:-60}
WATCH=$ROOT/bench/startup/first_frame.py
INSTALLER_TITLE="Orvanta Screen Recorder"
FLOOR_TITLE="Start-up Floor"

if [[ ${BENCH_NO_BUILD:-0} != 1 ]]; then
  (cd "$ROOT" && cmake --preset windows >/dev/null &&
    cmake --build --preset windows -j "${JOBS:-1}" --target installer bare_window >/dev/null) ||
    { echo "the windows preset did not build installer and bare_window" >&2; exit 1; }
fi
for exe in installer bare_window; do
  [[ -f $BUILD_DIR/bin/$exe.exe ]] || { echo "missing: $BUILD_DIR/bin/$exe.exe" >&2; exit 1; }
done
for tool in wine wineserver Xvfb python3; do
  command -v $tool >/dev/null ||
    { echo "missing: $tool (scripts/setup.sh installs it)" >&2; exit 1; }
done

WORK=$ROOT/build/bench-startup
export WINEPREFIX=$WORK/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
RUN_DIR=$WORK/run
XVFB_PID=
cleanup() {
  wineserver -k 2>/dev/null || true
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT

# A display of our own, black when nothing is drawn (-br), so an unpainted window is one colour.
for n in $(seq 90 140); do
  [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
  Xvfb ":$n" -screen 0 1280x1024x24 -br -nolisten tcp >/dev/null 2>&1 &
  XVFB_PID=$!
  sleep 1
  kill -0 "$XVFB_PID" 2>/dev/null && { export DISPLAY=:$n; break; }
  XVFB_PID=
done
[[ -n $XVFB_PID ]] || { echo "no X display could be started" >&2; exit 1; }

# The prefix is made once and kept; its first start is never measured.
if [[ ! -f $WINEPREFIX/system.reg ]]; then
  mkdir -p "$WORK"
  wineboot -i >/dev/null 2>&1
  wineserver -w
fi

rm -rf "$RUN_DIR" && mkdir -p "$RUN_DIR"
cp "$BUILD_DIR/bin/installer.exe" "$BUILD_DIR/bin/bare_window.exe" "$RUN_DIR/"
# A port nothing listens on: every request of the installer is refused at once.
closed_port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])')
{
  printf '[Hosts]\r\n'
  sed -n 's/.*<Service role="\([^"]*\)".*/\1/p' "$ROOT/skin/configure/deployment.xml" |
    while read -r role; do printf '%s=http://127.0.0.1:%s\r\n' "$role" "$closed_port"; done
} > "$RUN_DIR/bm_downloader.cfg"

# One start of a program: prints "seconds KiB width height", or "crashed", "exited" or "timeout".
# The frame that counted is kept as build/bench-startup/<program>-first-frame.ppm (last run).
start_once() {
  local exe=$1 title=$2 prog=$3
  (cd "$RUN_DIR" && python3 "$WATCH" --title "$title" --exe "$exe" --poll-ms "$POLL_MS" \
     --shot "$WORK/$prog-first-frame.ppm" \
     --timeout "$TIMEOUT" -- wine "$exe") ||
    true
}

median() { sort -n | awk '{ a[NR] = $1 } END { if (NR) print a[int((NR + 1) / 2)] }'; }

declare -A EXE=([installer]=installer.exe [floor]=bare_window.exe)
declare -A TITLE=([installer]=$INSTALLER_TITLE [floor]=$FLOOR_TITLE)
programs=(installer floor)
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# Warm-up: one uncounted start of each, so both meet a started prefix and a warm file cache.
rm -f "$WORK"/*-first-frame.ppm
for prog in "${programs[@]}"; do
  start_once "${EXE[$prog]}" "${TITLE[$prog]}" "$prog" >/dev/null
done

for prog in "${programs[@]}"; do : > "$WORK/$prog.txt"; done
for ((i = 1; i <= RUNS; i++)); do
  # Alternate the order so that neither program always follows the other.
  order=("${programs[@]}")
  ((i % 2)) || order=(floor installer)
  for prog in "${order[@]}"; do
    line=$(start_once "${EXE[$prog]}" "${TITLE[$prog]}" "$prog")
    printf 'run %d %-9s %s\n' "$i" "$prog" "$line"
    if [[ $line =~ ^[0-9] ]]; then echo "$line" >> "$WORK/$prog.txt"; fi
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

declare -A FRAME MEM SEEN
for prog in "${programs[@]}"; do
  SEEN[$prog]=$(wc -l < "$WORK/$prog.txt")
  FRAME[$prog]=$(cut -d' ' -f1 "$WORK/$prog.txt" | median)
  MEM[$prog]=$(cut -d' ' -f2 "$WORK/$prog.txt" | median)
done

echo
echo "$(wine --version) on Xvfb, medians of the runs whose frame was seen (of $RUNS each)," \
  "polled every $POLL_MS ms; load average $load_before before, $load_after after:"
printf '%-24s %6s %18s %22s\n' program seen "first frame (s)" "peak memory (KiB)"
for prog in "${programs[@]}"; do
  printf '%-24s %6s %18s %22s\n' "$prog (${EXE[$prog]})" "${SEEN[$prog]}/$RUNS" \
    "${FRAME[$prog]:--}" "${MEM[$prog]:--}"
done
echo "frames that counted (last run): $WORK/installer-first-frame.ppm, $WORK/floor-first-frame.ppm"
if [[ -z ${FRAME[installer]} || -z ${FRAME[floor]} ]]; then
  echo "no ratio: a program never showed a painted frame of its window (see the runs above)"
  exit 1
fi
awk -v f1="${FRAME[installer]}" -v f2="${FRAME[floor]}" \
  -v m1="${MEM[installer]}" -v m2="${MEM[floor]}" \
  'function r(a, b) { return b > 0 ? a / b : 0 }
   BEGIN { printf "ratio installer/floor: first_frame=%.2f peak_memory=%.2f\n",
           r(f1, f2), r(m1, m2) }'
