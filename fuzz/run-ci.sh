#!/usr/bin/env bash
# The CI's fuzz step: builds the fuzz preset (Clang, libFuzzer, ASan+UBSan),
# replays every target's corpus and the regression inputs, then fuzzes each
# target for its share of a fixed budget, starting from its corpus. Any
# crash, sanitizer report, leak, timeout or abort fails the step; what
# libFuzzer found is kept under build/fuzz/ci/ (artifacts and the log).
# New inputs go to a scratch folder, never into fuzz/corpus/. A target with
# an input in fuzz/open-findings/ (a known fault not yet mended) is replayed
# but not fuzzed.
# libFuzzer runs one process on one CPU, so the targets run side by side,
# one per usable CPU up to four (each may take 2 GiB): every target gets
# the same seconds however many run at once, and the step's time shrinks.
#   FUZZ_CI_SECONDS  total fuzzing time across the targets (default 300)
#   FUZZ_CI_LANES    targets run at once (default: usable CPUs, at most 4)
set -euo pipefail
cd "$(dirname "$0")/.."
. fuzz/targets.sh

total=${FUZZ_CI_SECONDS:-300}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"${FUZZ_CI_BUILD_JOBS:-4}" --target fuzzers

bin=build/fuzz/fuzz
out=build/fuzz/ci
rm -rf "$out"
mkdir -p "$out"
targets=($(fuzz_targets))
per=$(( total / ${#targets[@]} ))
[ "$per" -ge 10 ] || per=10
lanes=${FUZZ_CI_LANES:-$(nproc)}
[ "$lanes" -le 4 ] || lanes=4
[ "$lanes" -ge 1 ] || lanes=1

# One target: replay, then fuzz. Its lines go to $out/$t.step and its
# verdict to $out/$t.status, so that the lanes never interleave output.
run_target() {
    local t=$1 inputs held
    inputs=(fuzz/regressions)
    [ -d "fuzz/corpus/$t" ] && inputs=("fuzz/corpus/$t" "${inputs[@]}")
    echo "== $t: replaying $(find "${inputs[@]}" -type f ! -name '.*' | wc -l) inputs"
    if ! "$bin/fuzz_replay_$t" "${inputs[@]}" >"$out/$t.replay.log" 2>&1; then
        echo "FAIL: $t: an input of the corpus or the regressions fails"
        tail -n 40 "$out/$t.replay.log"
        return 1
    fi
    held=$(find fuzz/open-findings -type f -name "$t-*" | head -n 1)
    if [ -n "$held" ]; then
        echo "== $t: not fuzzed: open finding $held (fuzz/open-findings/README.md)"
        return 0
    fi
    echo "== $t: fuzzing for ${per}s"
    mkdir -p "$out/$t.new"
    if ! "$bin/fuzz_$t" "$out/$t.new" "${inputs[@]}" -dict=fuzz/pfs.dict -max_len=8192 \
            -max_total_time="$per" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
            -print_final_stats=1 -artifact_prefix="$out/$t-" >"$out/$t.log" 2>&1; then
        echo "FAIL: $t: libFuzzer found a fault (see $out/$t.log)"
        grep -E -A25 'ERROR|==[0-9]+==|SUMMARY|^[a-z_]+: ' "$out/$t.log" | head -n 60 || true
        ls "$out" | grep -E "^$t-" || true
        return 1
    fi
    grep -E 'stat::number_of_executed_units|DONE' "$out/$t.log" | tr '\n' ' '
    echo
}

echo "== ${#targets[@]} targets, ${per}s of fuzzing each, $lanes at a time"
for t in "${targets[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$lanes" ]; do
        wait -n || true
    done
    (if run_target "$t" >"$out/$t.step" 2>&1; then echo 0; else echo 1; fi >"$out/$t.status") &
done
wait

status=0
for t in "${targets[@]}"; do
    cat "$out/$t.step"
    if [ "$(cat "$out/$t.status" 2>/dev/null)" != 0 ]; then
        echo "FAIL: $t (above)" >&2
        status=1
    fi
done
exit $status
