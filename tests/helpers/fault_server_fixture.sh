#!/bin/sh
# Starts or stops the native fault server for the Windows build's tests:
#   fault_server_fixture.sh start|stop <fault_server binary> <folder>
# The server serves the files the tests drop into <folder> and writes its port to port.txt.
set -e
action=$1 server=$2 dir=$3
case $action in
  start)
    [ -x "$server" ] || { echo "the Linux build's fault_server is missing: $server" >&2; exit 1; }
    mkdir -p "$dir"
    rm -f "$dir/port.txt"
    : > "$dir/.default"
    nohup "$server" "$dir/.default" "$dir/port.txt" >/dev/null 2>&1 &
    echo $! > "$dir/pid"
    i=0
    while [ ! -s "$dir/port.txt" ]; do
      i=$((i + 1)); [ $i -gt 100 ] && { echo "fault_server did not start" >&2; exit 1; }
      sleep 0.05
    done ;;
  stop)
    [ -f "$dir/pid" ] && kill "$(cat "$dir/pid")" 2>/dev/null || true
    rm -f "$dir/pid" "$dir/port.txt" ;;
esac
