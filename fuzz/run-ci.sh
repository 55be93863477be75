#!/usr/bin/env bash
# The CI's fuzz step: builds the fuzz preset (Clang, libFuzzer, ASan+UBSan),
# replays every target's corpus and the regression inputs, then fuzzes each
# target for its share of a fixed budget, starting from its corpus. Any
# crash, sanitizer report, leak, timeout or abort fails the step; what
# libFuzzer found is kept under build/fuzz/ci/ (artifacts and the log).
# New inputs go to a scratch folder, never into fuzz/corpus/. A target with
# an input in fuzz/open-findings/ (a known fault not yet mended) is replayed
# but not fuzzed.
#   FUZZ_CI_SECONDS  total fuzzing time across the targets (default 300)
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

status=0
for t in "${targets[@]}"; do
    inputs=(fuzz/regressions)
    [ -d "fuzz/corpus/$t" ] && inputs=("fuzz/corpus/$t" "${inputs[@]}")
    echo "== $t: replaying $(find "${inputs[@]}" -type f ! -name '.*' | wc -l) inputs"
    if ! "$bin/fuzz_replay_$t" "${inputs[@]}" >"$out/$t.replay.log" 2>&1; then
        echo "FAIL: $t: an input of the corpus or the regressions fails" >&2
        tail -n 40 "$out/$t.replay.log" >&2
        status=1
        continue
    fi
    held=$(find fuzz/open-findings -type f -name "$t-*" | head -n 1)
    if [ -n "$held" ]; then
        echo "== $t: not fuzzed: open finding $held (fuzz/open-findings/README.md)"
        continue
    fi
    echo "== $t: fuzzing for ${per}s"
    mkdir -p "$out/$t.new"
    if ! "$bin/fuzz_$t" "$out/$t.new" "${inputs[@]}" -dict=fuzz/pfs.dict -max_len=8192 \
            -max_total_time="$per" -timeout=10 -rss_limit_mb=2048 -detect_leaks=1 \
            -print_final_stats=1 -artifact_prefix="$out/$t-" >"$out/$t.log" 2>&1; then
        echo "FAIL: $t: libFuzzer found a fault (see $out/$t.log)" >&2
        grep -E -A25 'ERROR|==[0-9]+==|SUMMARY|^[a-z_]+: ' "$out/$t.log" | head -n 60 >&2 || true
        ls "$out" | grep -E "^$t-" >&2 || true
        status=1
        continue
    fi
    grep -E 'stat::number_of_executed_units|DONE' "$out/$t.log" | tr '\n' ' '
    echo
done
exit $status
