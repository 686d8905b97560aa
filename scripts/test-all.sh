#!/usr/bin/env bash
# Builds every target and runs every test: the native build, AddressSanitizer+UBSan,
# ThreadSanitizer, the Windows build under 32-bit Wine (on a private Xvfb display and a private
# Wine prefix), and each libFuzzer target for a bounded time. Ends with the line
# "all: N passed, N failed, N skipped" (what one test is: scripts/lib/test_tally.py), after a
# list of every failure and every skip with its reason. Exits non-zero when anything fails, and
# when a test skips because something that scripts/setup.sh installs (nginx, a display, Wine)
# is missing: such skips say "not on this machine: ...".
#   JOBS=2 FUZZ_SECONDS=30 scripts/test-all.sh
# TEST_ALL_ONLY="linux fuzz" runs only the named presets ("fuzz" for the fuzz targets) on a
# machine that is already set up, for trying a change to this script; CI leaves it unset.
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
JOBS=${JOBS:-2}
FUZZ_SECONDS=${FUZZ_SECONDS:-30}

[ -n "${TEST_ALL_ONLY:-}" ] || scripts/setup.sh || { echo "set-up failed"; exit 1; }
mkdir -p build
export INSTALLER_WINEPREFIX=${INSTALLER_WINEPREFIX:-$root/build/wineprefix}
# Clones in other folders (CI) still hit the same compiler cache.
export CCACHE_BASEDIR=$root

tally=$root/build/test-tally.tsv
: >"$tally"
note() { printf '\n=== %s ===\n' "$*"; }
# One line of the tally: preset, name, result, reason.
record() { printf '%s\t%s\t%s\t%s\n' "$@" >>"$tally"; }

source scripts/lib/xvfb.sh
start_xvfb || record set-up display failed "no X display could be started"

wanted() { [ -z "${TEST_ALL_ONLY:-}" ] || [[ " $TEST_ALL_ONLY " == *" $1 "* ]]; }

# Builds a preset and runs its tests; each GoogleTest executable writes an XML report that the
# tally reads test by test.
run_preset() {
  local preset=$1
  wanted "$preset" || return 0
  note "$preset"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$JOBS"; }; then
    echo "build of $preset failed"; record "$preset" build failed "the build failed"; return
  fi
  local reports=$root/build/test-reports/$preset
  rm -rf "$reports"; mkdir -p "$reports/gtest"
  # Under Wine the Linux file system is drive Z: (a path without a drive would be taken as
  # relative to the test's folder).
  local drive=; [ "$preset" = windows ] && drive=Z:
  GTEST_OUTPUT="xml:$drive$reports/gtest/" ctest --preset "$preset" --output-junit "$reports/ctest.xml" 2>&1 |
    tee "build/ctest-$preset.log"
  python3 scripts/lib/test_tally.py ctest "$preset" "$reports/ctest.xml" "$reports/gtest" >>"$tally"
}

run_fuzzers() {
  wanted fuzz || return 0
  note "fuzz (${FUZZ_SECONDS}s each)"
  if ! { cmake --preset linux-fuzz >/dev/null && cmake --build --preset linux-fuzz -j "$JOBS"; }; then
    echo "build of the fuzz targets failed"; record linux-fuzz build failed "the build failed"; return
  fi
  local seeds=$root/build/linux-fuzz/skin.zip
  for fuzzer in build/linux-fuzz/bin/fuzz_*; do
    local name; name=$(basename "$fuzzer")
    local corpus=build/fuzz-corpus/$name
    mkdir -p "$corpus"
    [ -f "fuzz/seeds/$name.txt" ] && cp "fuzz/seeds/$name.txt" "$corpus/seed"
    [ -d "fuzz/seeds/$name" ] && cp fuzz/seeds/"$name"/* "$corpus/"
    [ "$name" = fuzz_layout ] && cp skin/*.xml "$corpus/"
    [ "$name" = fuzz_zip_package ] && cp "$seeds" "$corpus/skin.zip"
    # A signed file, with certificates made for this run (none are committed).
    if [ "$name" = fuzz_appended_signature ]; then
      sh tools/sign_package.sh pki build/fuzz-pki && printf 'signed content\n' > build/fuzz-pki/content &&
        sh tools/sign_package.sh appended build/fuzz-pki/signer.pem build/fuzz-pki/signer.key \
          build/fuzz-pki/content "$corpus/signed"
    fi
    # UBSan stops at its first report (the preset builds without recovery as well), so undefined
    # behaviour ends the run with an error and a reproducer, as ASan does.
    if UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 "$fuzzer" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -print_final_stats=0 \
         "$corpus" >"build/$name.log" 2>&1; then
      echo "$name: $(grep -E '^Done [0-9]+ runs' "build/$name.log" | tail -n1)"
      record linux-fuzz "$name" passed ""
    else
      echo "$name FAILED:"; tail -n 30 "build/$name.log"
      record linux-fuzz "$name" failed "see build/$name.log"
    fi
  done
}

# The real installer.exe under Wine, clicked through as a person would (one check of the tally).
run_windows_demo() {
  wanted windows-demo || return 0
  note "windows-demo (installer.exe under Wine, scripts/windows-demo.sh)"
  if timeout 1200 scripts/windows-demo.sh >build/windows-demo.log 2>&1; then
    grep -a "^screenshot: " build/windows-demo.log
    record windows-demo "installer.exe under Wine" passed ""
  else
    tail -20 build/windows-demo.log
    record windows-demo "installer.exe under Wine" failed "see build/windows-demo.log"
  fi
}

run_preset linux     # first: the Windows tests use servers from this build
run_preset windows
run_preset linux-asan
run_preset linux-tsan
run_fuzzers
run_windows_demo

echo
python3 scripts/lib/test_tally.py summary "$tally"
