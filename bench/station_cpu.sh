#!/usr/bin/env bash
# CPU share and resident memory of the station without a screen while it serves at the fast
# polling class against the simulated supply. Usage: bench/station_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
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
for _ in $(seq 100); do
  [ "$(grep -c 'RX [0-9]* MEAS:' "$work/trace" || true)" -ge 100 ] && break
  sleep 0.1
done
ticks=$(getconf CLK_TCK)
cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
polls() { grep -c 'RX [0-9]* MEAS:' "$work/trace" || true; }
c0=$(cpu); p0=$(polls); t0=$(date +%s.%N)
sleep "$seconds"
c1=$(cpu); p1=$(polls); t1=$(date +%s.%N)
rss=$(awk '/VmRSS/ {print $2}' "/proc/$app/status")
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$app/status")
awk -v c0="$c0" -v c1="$c1" -v p0="$p0" -v p1="$p1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
    -v rss="$rss" -v hwm="$hwm" -v rec="$([ "${RECORDING:-1}" = 1 ] && echo on || echo off)" 'BEGIN {
  wall = t1 - t0; cpu = (c1 - c0) / hz
  printf "station CPU: %.2f s per minute of polling (%.1f %% of one core), %.1f polls/s over %.0f s, recording %s\n", cpu * 60 / wall, 100 * cpu / wall, (p1 - p0) / wall, wall, rec
  printf "station memory: %.1f MB resident, %.1f MB at most\n", rss / 1024, hwm / 1024
}'
