#!/usr/bin/env bash
# CPU time of the program per minute of steady polling with the live plot shown, under Xvfb
# against the simulated supply. Usage: bench/program_cpu.sh [BUILD_DIR] [SECONDS]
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
measure_cpu_share "$app" "$work/trace" "$seconds" program
printf 'program peak memory: %s\n' "$(grep VmHWM /proc/$app/status | awk '{print $2/1024 " MB"}')"
kill -TERM "$app"
