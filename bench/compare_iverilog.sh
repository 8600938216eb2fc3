#!/usr/bin/env bash
# Compares the speed of tavrion with Icarus Verilog on the same gate-level
# designs: each design is generated twice (bench/make_designs.py), simulated
# by both programs over the same time with the same stimulus, the printed
# output samples are checked to agree, and the wall times are set side by side
# with their ratio (tavrion / Icarus; below 1 means tavrion is faster).
#
# Usage: bench/compare_iverilog.sh [chain|tvchain|adder|chain:N|chains]...
#   chain     an inverter chain of 1,000 gates over 500,000 ns (the default,
#             with adder)
#   tvchain   the same chain with its input toggled by its vector file, one
#             row every 50 ns, instead of an oscillator (Icarus runs the
#             chain's netlist)
#   adder     a 16-bit ripple-carry adder fed by counters
#   chain:N   a chain of N gates for 20,000,000 gate events: its input
#             toggles 20,000,000 / N times, every 50 ns, then the chain runs
#             empty; also prints tavrion's peak memory per gate event
#   chains    chain:1000, chain:4000, chain:16000 and chain:64000
# Environment:
#   TAVRION   the program to measure (default: build/release/cli/tavrion,
#             configured and brought up to date as by scripts/demo)
#   REPEAT    runs per program and design; the fastest counts (default 3)
#   KEEP      a folder that keeps the generated files and printouts
#   CACHE     a cache size in KiB: each program also runs once under
#             cachegrind, with a first level of 32 KiB and this cache behind
#             it (both 8-way, 64-byte lines), and its instructions and
#             misses are printed. Every miss of that cache goes to a slower
#             level: a stand-in for a machine whose caches are smaller than
#             this one's (CACHE=1024 for 1 MiB of L2 per core).
#
# The time of a run covers everything the user waits for: tavrion reads the
# circuit and vector files, simulates and prints its table; Icarus runs the
# compiled netlist (vvp) and prints its samples. The compile step of Icarus
# (iverilog) is timed apart and not part of the ratio. As tavrion keeps the
# history of every net in memory, Icarus is also timed writing the waveform
# of every net (a VCD dump, sent to /dev/null).
set -euo pipefail
cd "$(dirname "$0")/.."

REPEAT=${REPEAT:-3}
if [ -n "${CACHE:-}" ]; then
  # cachegrind takes only a power of two of 8-way sets of 64-byte lines.
  if ! [[ $CACHE =~ ^[1-9][0-9]{0,6}$ ]] || (( (CACHE * 2) & (CACHE * 2 - 1) )); then
    echo "CACHE must be a size in KiB that is a power of two of at least 1 (512, 1024, 2048, ...), not '$CACHE'." >&2
    exit 2
  fi
fi

# Icarus Verilog is needed here only, so it is not among the project's
# dependencies; neither is Python, which runs the generator.
missing=()
command -v iverilog >/dev/null && command -v vvp >/dev/null || missing+=(iverilog)
command -v python3 >/dev/null || missing+=(python3)
[ -x /usr/bin/time ] || missing+=(time)
[ -z "${CACHE:-}" ] || command -v valgrind >/dev/null || missing+=(valgrind)
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing ${missing[*]}..."
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
if [ -z "${TAVRION:-}" ]; then
  # The optimised build of scripts/demo, brought up to date.
  scripts/install-deps
  scripts/build-release >/dev/null
  TAVRION=build/release/cli/tavrion
fi

work=${KEEP:-$(mktemp -d)}
mkdir -p "$work"
[ -n "${KEEP:-}" ] || trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }

# Runs a command REPEAT times with its output in a file; prints the fastest
# wall time in seconds.
best_time() {
  local out=$1; shift
  local best= start end
  for _ in $(seq "$REPEAT"); do
    start=$(now)
    "$@" >"$out"
    end=$(now)
    best=$(awk -v s="$start" -v e="$end" -v b="$best" 'BEGIN { t = e - s; print (b == "" || t < b) ? t : b }')
  done
  echo "$best"
}

# "time levels" per table row, the levels of all output columns joined and
# written as Verilog prints them (0, 1, x, z). The table has one input column.
tavrion_samples() {
  awk '$1 ~ /^-?[0-9]+:$/ {
         t = $1; sub(":", "", t); s = ""
         for (i = 3; i <= NF; i++) s = s $i
         gsub("L", "0", s); gsub("H", "1", s); gsub("u", "x", s)
         print t, s
       }' "$1"
}

icarus_samples() {
  grep -E '^[0-9]+ [01xz]+$' "$1"
}

# Runs a command once under cachegrind with the CACHE hierarchy; prints its
# instructions, first-level data misses and misses of the CACHE level.
cache_counts() {
  local out=$1; shift
  local kib=$CACHE
  valgrind --tool=cachegrind --cache-sim=yes --cachegrind-out-file="$out" \
    --I1=32768,8,64 --D1=32768,8,64 --LL=$((kib * 1024)),8,64 "$@" >/dev/null 2>&1
  awk '/^events:/ { for (i = 2; i <= NF; i++) name[i - 1] = $i }
       /^summary:/ { for (i = 2; i <= NF; i++) n[name[i - 1]] = $i }
       END { printf "%.3f G instructions, %.1f M misses of 32 KiB, %.1f M of the cache\n",
                    n["Ir"] / 1e9, (n["D1mr"] + n["D1mw"]) / 1e6, (n["DLmr"] + n["DLmw"]) / 1e6 }' "$out"
}

# Runs a command once; prints its peak resident memory in KiB.
peak_kib() {
  local out=$1; shift
  /usr/bin/time -f %M -o "$out.peak" "$@" >/dev/null
  cat "$out.peak"
}

# compare NAME SIZE END_TIME SAMPLE_STEP DESCRIPTION [GATE_EVENTS]
compare() {
  local name=$1 size=$2 end_time=$3 step=$4 description=$5 events=${6:-}
  local dir=$work/$name
  python3 bench/make_designs.py "$name" "$size" "$end_time" "$step" "$dir"

  local compile_start compile_time t_tavrion t_icarus t_dump samples
  compile_start=$(now)
  iverilog -o "$dir/$name.vvp" "$dir/$name.v"
  compile_time=$(awk -v s="$compile_start" -v e="$(now)" 'BEGIN { print e - s }')

  t_tavrion=$(best_time "$dir/tavrion.out" "$TAVRION" -q -R "$step" "$dir/$name.ctc" "$dir/$name.tv")
  t_icarus=$(best_time "$dir/icarus.out" vvp -n "$dir/$name.vvp")
  t_dump=$(best_time "$dir/icarus_dump.out" vvp -n "$dir/$name.vvp" +dump=/dev/null)

  tavrion_samples "$dir/tavrion.out" >"$dir/tavrion.samples"
  icarus_samples "$dir/icarus.out" >"$dir/icarus.samples"
  samples=$(wc -l <"$dir/icarus.samples")
  if [ "$samples" -eq 0 ] || ! cmp -s "$dir/tavrion.samples" "$dir/icarus.samples"; then
    echo "$description: the outputs differ (first differences below; files in $dir)" >&2
    diff "$dir/tavrion.samples" "$dir/icarus.samples" | head -20 >&2
    KEEP=$dir
    trap - EXIT
    return 1
  fi

  echo "$description, $end_time ns simulated, $samples samples agree"
  awk -v t="$t_tavrion" -v i="$t_icarus" -v d="$t_dump" -v c="$compile_time" 'BEGIN {
    printf "  tavrion                             %8.3f s\n", t
    printf "  Icarus Verilog                      %8.3f s   ratio tavrion/Icarus %.2f\n", i, t / i
    printf "  Icarus Verilog dumping every net    %8.3f s   ratio tavrion/Icarus %.2f\n", d, t / d
    printf "  (Icarus compile step, not counted:  %8.3f s)\n", c
  }'
  if [ -n "$events" ]; then
    awk -v k="$(peak_kib "$dir/tavrion" "$TAVRION" -q -R "$step" "$dir/$name.ctc" "$dir/$name.tv")" -v e="$events" \
      'BEGIN { printf "  tavrion peak memory %.1f MB, %.2f bytes per gate event\n", k * 1024 / 1e6, k * 1024 / e }'
  fi
  if [ -n "${CACHE:-}" ]; then
    echo "  Under cachegrind with $CACHE KiB of cache:"
    echo "    tavrion         $(cache_counts "$dir/tavrion.cg" "$TAVRION" -q -R "$step" "$dir/$name.ctc" "$dir/$name.tv")"
    echo "    Icarus Verilog  $(cache_counts "$dir/icarus.cg" vvp -n "$dir/$name.vvp")"
  fi
}

# compare_chain N: a chain of N gates driven for 20,000,000 gate events.
gate_events=20000000
compare_chain() {
  local size=$1
  compare chain "$size" $((gate_events / size * 50 + 3 * size)) 1010 \
    "Inverter chain of $size gates, $gate_events gate events" "$gate_events"
}

designs=("$@")
[ ${#designs[@]} -gt 0 ] || designs=(chain adder)
status=0
for design in "${designs[@]}"; do
  case $design in
    chain) compare chain 1000 500000 1010 "Inverter chain of 1000 gates" || status=1 ;;
    tvchain) compare tvchain 1000 500000 1010 "Inverter chain of 1000 gates driven from its vectors" || status=1 ;;
    adder) compare adder 16 100000000 20000 "16-bit ripple-carry adder fed by counters" || status=1 ;;
    chains) for size in 1000 4000 16000 64000; do compare_chain "$size" || status=1; done ;;
    chain:*)
      size=${design#chain:}
      if ! [[ $size =~ ^[1-9][0-9]{0,6}$ ]] || (( size < 2 )); then
        echo "A chain takes a number of gates from 2 to 9999999, not '$size'." >&2
        exit 2
      fi
      compare_chain "$size" || status=1
      ;;
    *) echo "Unknown design '$design' (chain, tvchain, adder, chain:N or chains)." >&2; exit 2 ;;
  esac
done
exit $status
