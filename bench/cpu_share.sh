# Sourced by the CPU benchmarks: waits until process $1 has been polled 100 times (traced in
# $2, the simulator's --trace output), then measures its CPU over $3 seconds and prints
# "<label> CPU: ..." with label $4 and any extra words $5.
measure_cpu_share() {
  local app=$1 trace=$2 seconds=$3 label=$4 extra=${5:-}
  for _ in $(seq 100); do
    [ "$(grep -c 'RX [0-9]* MEAS:' "$trace" || true)" -ge 100 ] && break
    sleep 0.1
  done
  local ticks c0 c1 p0 p1 t0 t1
  ticks=$(getconf CLK_TCK)
  cpu() { awk '{print $14 + $15}' "/proc/$app/stat"; }
  polls() { grep -c 'RX [0-9]* MEAS:' "$trace" || true; }
  c0=$(cpu); p0=$(polls); t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu); p1=$(polls); t1=$(date +%s.%N)
  awk -v c0="$c0" -v c1="$c1" -v p0="$p0" -v p1="$p1" -v t0="$t0" -v t1="$t1" -v hz="$ticks" \
      -v label="$label" -v extra="$extra" 'BEGIN {
    wall = t1 - t0; cpu = (c1 - c0) / hz
    printf "%s CPU: %.2f s per minute of polling (%.1f %% of one core), %.1f polls/s over %.0f s%s\n", label, cpu * 60 / wall, 100 * cpu / wall, (p1 - p0) / wall, wall, extra
  }'
}
