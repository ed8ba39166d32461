#!/bin/sh
# Fuzzes a program through standard input with AFL++ for FUZZ_SECONDS (default 600), starting
# from the inputs in SEEDS (default tests/fuzz, the planner's dialogues), then sums up:
# executions, paths, crashes and hangs. A hang is a run over 1 s; each one AFL reports is timed
# again with the plain build, which must finish it.
# Usage: fuzz.sh INSTRUMENTED-PROGRAM PLAIN-PROGRAM [SEEDS]; the findings go to build/ under the
# seed folder's name
set -u
program=$1 plain=$2 seeds=${3:-tests/fuzz} seconds=${FUZZ_SECONDS:-600}
out=build/$(basename "$seeds")
rm -rf "$out"
mkdir -p "$out"
export AFL_NO_UI=1 AFL_SKIP_CPUFREQ=1 AFL_I_DONT_CARE_ABOUT_MISSING_CRASHES=1 AFL_QUIET=1
# a failed allocation must come back as NULL, as it does outside the sanitizers
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:allocator_may_return_null=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1
echo "fuzzing $program for $seconds s"
afl-fuzz -i "$seeds" -o "$out" -t 1000 -m none -V "$seconds" -- "$program" >"$out/log" 2>&1
stats=$out/default/fuzzer_stats
if [ ! -f "$stats" ]; then
    tail -20 "$out/log"
    exit 1
fi
get() { sed -n "s/^$1 *: *//p" "$stats"; }
slow=0
for input in "$out"/default/hangs/id*; do
    [ -f "$input" ] || continue
    timeout 1 "$plain" <"$input" >/dev/null 2>&1
    if [ $? -eq 124 ]; then
        slow=$((slow + 1))
        echo "still over 1 s: $input"
    fi
done
crashes=$(get saved_crashes)
echo "executions: $(get execs_done), paths: $(get corpus_count), crashes: $crashes," \
    "hangs: $(get saved_hangs) reported, $slow over 1 s with the plain build"
ls "$out"/default/crashes/id* 2>/dev/null
[ "$crashes" = 0 ] && [ "$slow" = 0 ]
