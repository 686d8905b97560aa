#!/bin/sh
# Makes a delay-import library for a system DLL from the toolchain's import library: the
# program then loads the DLL on first use, after its entry has restricted where DLLs are
# searched, instead of at start-up from wherever the loader looks first.
#   make-delay-lib.sh <dlltool> <nm> <objcopy> <import library> <dll name> <output library>
set -eu
dlltool=$1 nm=$2 objcopy=$3 implib=$4 dll=$5 out=$6
def=$out.def
{
  echo "LIBRARY $dll"
  echo "EXPORTS"
  # Every __imp__ symbol is one export; stdcall names keep their @N here and lose it (-k) in
  # the DLL's name table, as in the import library.
  "$nm" -g --defined-only "$implib" | awk '$2 == "I" && $3 ~ /^__imp__/ { print substr($3, 8) }' | sort -u
} > "$def"
"$dlltool" -k -d "$def" -D "$dll" -y "$out"
# dlltool puts the delay tables in the .idata$N sections of ordinary imports, where the linker
# of this toolchain lays them out as such and leaves the __imp_ slots zero: a call through
# them jumps to address 0. In .data they keep their thunk addresses, and the delay-load
# helper may write them there.
"$objcopy" --rename-section '.idata$4=.data$didat4' --rename-section '.idata$5=.data$didat5' \
  --rename-section '.idata$6=.data$didat6' --rename-section '.idata$7=.data$didat7' "$out"
