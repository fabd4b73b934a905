#!/usr/bin/env bash
# CPU share and resident memory of the station without a screen while it serves at the fast
# polling class against the simulated supply. Usage: bench/station_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=cpu_share.sh
source "$root/bench/cpu_share.sh"
build=${1:-$root/build}
seconds=${2:-30}
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

link="$work/sim"
"$build/bin/qs500-sim" --link "$link" --noise 0.002 --trace >"$work/trace" &
pids+=($!)
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
cp "$build/bin/sysdb.dll" "$work/"
printf "[SystemPara]\nCommPort=%s\n[Recorder]\nRecording=${RECORDING:-1}\nFolder=%s\n" "$link" "$work/rec" >"$work/syscfg.ini"
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
  "$build/bin/qs500-station" --config "$work/syscfg.ini" >"$work/out" 2>&1 &
app=$!
pids+=($app)
measure_cpu_share "$app" "$work/trace" "$seconds" station \
  ", recording $([ "${RECORDING:-1}" = 1 ] && echo on || echo off)"
rss=$(awk '/VmRSS/ {print $2}' "/proc/$app/status")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
awk -v rss="$rss" -v hwm="$hwm" 'BEGIN {
  printf "station memory: %.1f MB resident, %.1f MB at most\n", rss / 1024, hwm / 1024
}'
