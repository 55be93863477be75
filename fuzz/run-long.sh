#!/usr/bin/env bash
# Long fuzzing runs. Runs the targets side by side for a wall time each, the
# cores split among them (libFuzzer's fork mode, which keeps going after a
# finding and stores it), then merges what each found into its committed
# corpus fuzz/corpus/<target>/, minimised, so that the next run, in a later
# session too, starts where this one ended. Findings land in
# build/fuzz/long/findings/; a summary line per target (executions,
# coverage, corpus size, findings) is appended to build/fuzz/long/summary.tsv
# for the table in fuzz/README.md.
#
# Usage: fuzz/run-long.sh [-s SECONDS] [-c CORES] [-n] [TARGET...]
#   -s  wall time of each target (default 3600); the summary gives the time
#       it really ran (an interrupted run counts what it ran)
#   -c  cores in all (default 4); each target gets CORES / targets, at least 1,
#       and with more targets than cores they run in waves
#   -n  no merge into fuzz/corpus/ (keep the findings and the work corpus only)
# To end a run early, send SIGTERM to the fuzz_<target> processes started
# with -fork: the merge and the summary still follow.
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/targets.sh

seconds=3600
cores=4
merge=1
while getopts "s:c:n" opt; do
    case $opt in
    s) seconds=$OPTARG ;;
    c) cores=$OPTARG ;;
    n) merge=0 ;;
    *) exit 2 ;;
    esac
done
shift $((OPTIND - 1))
targets=("$@")

# The configuration writes the list of targets, so it comes first: a fresh
# clone has no build/fuzz yet.
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$cores" --target fuzzers >/dev/null
[ ${#targets[@]} -gt 0 ] || mapfile -t targets < <(fuzz_targets)

bin=build/fuzz/fuzz
long=build/fuzz/long
mkdir -p "$long/findings"
[ -f "$long/summary.tsv" ] ||
    printf 'date\ttarget\twall_s\tcores\tcpu_h\texecs\tcov\tft\tcorpus\tcrash\ttimeout\toom\n' \
        >"$long/summary.tsv"

per=$(( cores / ${#targets[@]} ))
[ "$per" -ge 1 ] || per=1
wave=$(( cores / per ))

run_one() {
    local t=$1 work=$long/$1
    local started=$SECONDS
    mkdir -p "$work/corpus"
    local inputs=(fuzz/regressions)
    [ -d "fuzz/corpus/$t" ] && inputs+=("fuzz/corpus/$t")
    "$bin/fuzz_$t" "$work/corpus" "${inputs[@]}" -fork="$per" -ignore_crashes=1 \
        -ignore_timeouts=1 -ignore_ooms=1 -dict=fuzz/pfs.dict -max_len=8192 -timeout=10 \
        -rss_limit_mb=2048 -max_total_time="$seconds" \
        -artifact_prefix="$long/findings/$t-" >"$work/run.log" 2>&1 || true
    local wall=$((SECONDS - started))
    if [ "$merge" = 1 ]; then
        local min=$work/min
        rm -rf "$min" && mkdir -p "$min"
        "$bin/fuzz_$t" -merge=1 -max_len=8192 -timeout=10 -rss_limit_mb=2048 "$min" \
            "$work/corpus" "${inputs[@]:1}" >"$work/merge.log" 2>&1
        rm -rf "fuzz/corpus/$t" && mkdir -p "fuzz/corpus/$t" && cp "$min"/* "fuzz/corpus/$t/"
    fi
    # The last status line of fork mode: "#N: cov: C ft: F corp: K ... oom/timeout/crash: a/b/c".
    local last
    last=$(grep -E '^#[0-9]+: cov:' "$work/run.log" | tail -n 1 || true)
    local execs cov ft otc
    execs=$(sed -E 's/^#([0-9]+):.*/\1/' <<<"$last")
    cov=$(sed -E 's/.* cov: ([0-9]+).*/\1/' <<<"$last")
    ft=$(sed -E 's/.* ft: ([0-9]+).*/\1/' <<<"$last")
    otc=$(sed -E 's|.*oom/timeout/crash: ([0-9]+)/([0-9]+)/([0-9]+).*|\1 \2 \3|' <<<"$last")
    read -r oom timeout crash <<<"${otc:-0 0 0}"
    local size
    size=$(find "fuzz/corpus/$t" -type f | wc -l)
    printf '%s\t%s\t%s\t%s\t%.2f\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n' "$(date -u +%FT%TZ)" "$t" \
        "$wall" "$per" "$(awk -v s="$wall" -v c="$per" 'BEGIN{print s*c/3600}')" "${execs:-0}" "${cov:-0}" \
        "${ft:-0}" "$size" "${crash:-0}" "${timeout:-0}" "${oom:-0}" >>"$long/summary.tsv"
}

for ((i = 0; i < ${#targets[@]}; i += wave)); do
    for t in "${targets[@]:i:wave}"; do
        run_one "$t" &
    done
    wait
done
cat "$long/summary.tsv"
# The same as rows of the table in fuzz/README.md.
awk -F'\t' 'NR > 1 {
    printf "| %s | `%s` | %.2f | %s | %.2f | %s | %s / %s | %s | %s crashes, %s timeouts, %s ooms |\n",
        substr($1, 1, 16), $2, $3 / 3600, $4, $5, $6, $7, $8, $9, $10, $11, $12 }' \
    "$long/summary.tsv" >"$long/summary.md"
ls "$long/findings" 2>/dev/null | sed 's/^/finding: /' || true
