#!/usr/bin/env bash
# CPU time of the program per minute of steady polling with the live plot shown, under Xvfb
# against the simulated supply. Usage: bench/program_cpu.sh [BUILD_DIR] [SECONDS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
seconds=${2:-30}
work=$(mktemp -d)
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT

# The program reads syscfg.ini beside its executable: run a copy in its own folder.
cp "$build/bin/qs500" "$work/"
link="$work/sim"
"$build/bin/qs500-sim" --link "$link" --noise 0.002 --trace >"$work/trace" &
pids+=($!)
for _ in $(seq 50); do [ -e "$link" ] && break; sleep 0.1; done
printf '[SystemPara]\nCommPort=%s\n' "$link" >"$work/syscfg.ini"
display=:$(( 200 + RANDOM % 50 ))
Xvfb "$display" -screen 0 1530x1055x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1
DISPLAY=$display "$work/qs500" 2>/dev/null &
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
awk -v c0="$c0" -v c1="$c1" -v p0="$p0" -v p1="$p1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" 'BEGIN {
  wall = t1 - t0; cpu = (c1 - c0) / hz
  printf "program CPU: %.2f s per minute of polling (%.1f %% of one core), %.1f polls/s over %.0f s\n", cpu * 60 / wall, 100 * cpu / wall, (p1 - p0) / wall, wall
}'
printf 'program peak memory: %s\n' "$(grep VmHWM /proc/$app/status | awk '{print $2/1024 " MB"}')"
kill -TERM "$app"
