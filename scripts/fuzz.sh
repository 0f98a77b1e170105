#!/usr/bin/env bash
# Builds the libFuzzer targets (clang) and runs each from its seed corpus in fuzz/seeds for the
# given time, then prints per target the runs, the coverage reached, the peak memory and any crash.
#
#   bash scripts/fuzz.sh [-t seconds per target (60)] [-j targets at once (1)] [target...]
#
# New inputs go to build/fuzz/corpus/<target>, crashing inputs to build/fuzz/crashes/<target>,
# the fuzzer's output to build/fuzz/logs/<target>.log. The exit status is 1 when any target
# crashed.
set -euo pipefail
cd "$(dirname "$0")/.."

all_targets=(archiveimport dds image meshfile scriptparser settingsfile)
seconds=60
jobs=1
while getopts "t:j:" option; do
    case $option in
    t) seconds=$OPTARG ;;
    j) jobs=$OPTARG ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=("${all_targets[@]}")
for target in "${targets[@]}"; do
    if [ ! -d "fuzz/seeds/$target" ]; then
        echo "Unknown fuzz target \"$target\"; the targets are: ${all_targets[*]}" >&2
        exit 2
    fi
done

bash scripts/install-deps.sh clang libclang-rt-dev
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

build=build/fuzz
run_target() {
    local target=$1
    local seeds=("fuzz/seeds/$target")
    # The program's shipped scripts and sky colour table are settings files too.
    [ "$target" = settingsfile ] && seeds+=(data/enginefiles/scripts data/guifiles)
    local options=(-max_total_time="$seconds" -rss_limit_mb=1024 -timeout=60 -print_final_stats=1
        -artifact_prefix="$build/crashes/$target/")
    [ -f "fuzz/$target.dict" ] && options+=(-dict="fuzz/$target.dict")
    mkdir -p "$build/corpus/$target" "$build/crashes/$target" "$build/logs"
    "$build/fuzz/fuzz_$target" "${options[@]}" "$build/corpus/$target" "${seeds[@]}" \
        >"$build/logs/$target.log" 2>&1
}

# The last value a log gives for a statistic ("cov:", "ft:" ...), or "-".
last_value() {
    local value
    value=$(grep -o "$2 *[0-9]*" "$1" | tail -1 | grep -o '[0-9]*$') || value=-
    echo "$value"
}

echo "Fuzzing ${targets[*]} for $seconds s each, $jobs at a time"
for target in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n || true
    done
    (run_target "$target") &
done
wait || true

crashed=0
printf '%-14s %10s %8s %8s %8s %8s  %s\n' target runs cov ft corpus "rss MB" result
for target in "${targets[@]}"; do
    log=$build/logs/$target.log
    artifact=$(sed -n 's/.*Test unit written to //p' "$log" | tail -1)
    result="no crash"
    if [ -n "$artifact" ]; then
        result="CRASH: $artifact (see $log)"
        crashed=1
    elif ! grep -q '^Done [0-9]* runs' "$log"; then
        result="did not finish (see $log)"
        crashed=1
    fi
    printf '%-14s %10s %8s %8s %8s %8s  %s\n' "$target" \
        "$(last_value "$log" 'stat::number_of_executed_units:')" "$(last_value "$log" 'cov:')" \
        "$(last_value "$log" 'ft:')" "$(last_value "$log" 'corp:')" \
        "$(last_value "$log" 'stat::peak_rss_mb:')" "$result"
done
exit $crashed
