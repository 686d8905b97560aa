#!/usr/bin/env bash
# Builds every target and runs every test: the native build, AddressSanitizer+UBSan,
# ThreadSanitizer, the Windows build under 32-bit Wine (on a private Xvfb display and a private
# Wine prefix), and each libFuzzer target for a bounded time. Exits non-zero when anything fails.
#   JOBS=2 FUZZ_SECONDS=30 scripts/test-all.sh
set -uo pipefail
cd "$(dirname "$0")/.."
root=$PWD
JOBS=${JOBS:-2}
FUZZ_SECONDS=${FUZZ_SECONDS:-30}

scripts/setup.sh || { echo "set-up failed"; exit 1; }
mkdir -p build
export INSTALLER_WINEPREFIX=${INSTALLER_WINEPREFIX:-$root/build/wineprefix}
# Clones in other folders (CI) still hit the same compiler cache.
export CCACHE_BASEDIR=$root
source scripts/lib/xvfb.sh
start_xvfb

failed=0
passed_total=0
failed_total=0
note() { printf '\n=== %s ===\n' "$*"; }

# Builds a preset and runs its tests; adds the CTest counts to the totals.
run_preset() {
  local preset=$1
  note "$preset"
  if ! { cmake --preset "$preset" >/dev/null && cmake --build --preset "$preset" -j "$JOBS"; }; then
    echo "build of $preset failed"; failed=1; failed_total=$((failed_total + 1)); return
  fi
  ctest --preset "$preset" 2>&1 | tee "build/ctest-$preset.log"
  local line; line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "build/ctest-$preset.log" | tail -n1)
  if [ -z "$line" ]; then echo "ctest of $preset ran nothing"; failed=1; failed_total=$((failed_total + 1)); return; fi
  local bad total
  bad=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  passed_total=$((passed_total + total - bad))
  failed_total=$((failed_total + bad))
  [ "$bad" = 0 ] || failed=1
}

run_fuzzers() {
  note "fuzz (${FUZZ_SECONDS}s each)"
  if ! { cmake --preset linux-fuzz >/dev/null && cmake --build --preset linux-fuzz -j "$JOBS"; }; then
    echo "build of the fuzz targets failed"; failed=1; failed_total=$((failed_total + 1)); return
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
    if "$fuzzer" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -print_final_stats=0 \
         "$corpus" >"build/$name.log" 2>&1; then
      echo "$name: $(grep -E '^Done [0-9]+ runs' "build/$name.log" | tail -n1)"
      passed_total=$((passed_total + 1))
    else
      echo "$name FAILED:"; tail -n 30 "build/$name.log"
      failed=1; failed_total=$((failed_total + 1))
    fi
  done
}

run_preset linux     # first: the Windows tests use servers from this build
run_preset windows
run_preset linux-asan
run_preset linux-tsan
run_fuzzers

echo
echo "all: $passed_total passed, $failed_total failed"
exit $failed
