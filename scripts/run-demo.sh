#!/usr/bin/env bash
# The installer's main job on this machine: builds the Linux (headless) installer and runs it
# from a fresh demo folder, then shows its log: the configuration it loaded from its embedded
# package and its ordered shutdown.
#   scripts/run-demo.sh [--no-setup]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${1:-}" = --no-setup ] || scripts/setup.sh
cmake --preset linux >/dev/null
cmake --build --preset linux -j "${JOBS:-2}" --target installer
demo=build/demo
rm -rf "$demo" && mkdir -p "$demo"
cp build/linux/bin/installer "$demo/"
echo "--- running $demo/installer"
"$demo/installer" >/dev/null
echo "--- $demo/installer.log"
cat "$demo/installer.log"
