#!/usr/bin/env bash
# pfsconv against what its surroundings can do to it, where a test needs
# root, a mount, limits or signals: a device node at the output, a full
# disk (a small tmpfs), ulimit -v, -f and -n, a run killed with SIGKILL,
# an unreadable folder seen by an unprivileged user, and Ctrl-C while a
# FIFO waits for its writer. Runs on an existing build (build/default by
# default, never a sanitizer build: ulimit -v and ASan do not mix).
#   tests/reliability/surroundings.sh [BUILD_DIR]
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
pfsconv=$PWD/$build/cli/pfsconv
samples=$PWD/$build/tools/pfs_make_samples
export PFSFILTER_MODULE=$PWD/$build/filter/libpfsfilter.so

work=$(mktemp -d /tmp/pfs-surroundings.XXXXXX)
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
check() { # check DESCRIPTION CONDITION...
    local what=$1
    shift
    if "$@"; then
        echo "ok   $what"
    else
        echo "FAIL $what"
        failures=$((failures + 1))
    fi
}
no_temporaries() { # no temporary file or job folder left in a folder
    [ -z "$(find "$1" -name '.pfsconv-*' -print -quit)" ]
}

cd "$work"
cp "$OLDPWD/examples/write_a.doc" A.doc
"$samples" --format write-a --size-mib 8 -o big.doc >/dev/null

# 1. A device node at the output: written through with --force, never
# replaced; refused without it. A twin of /dev/null, never the real one.
if mknod null c 1 3 2>/dev/null; then
    "$pfsconv" -o null A.doc 2>err; rc=$?
    check "a device without --force is refused" test "$rc" = 1 -a -c null
    "$pfsconv" --force -o null A.doc; rc=$?
    check "a device with --force is written through, still a device" test "$rc" = 0 -a -c null
    check "nothing left beside the device" no_temporaries .
else
    echo "skip device node (mknod refused)"
fi

# 2. A full disk: one line naming the cause, exit 1, at once, nothing left.
mkdir small
if mount -t tmpfs -o size=256k tmpfs small 2>/dev/null; then
    mounted=$work/small
    "$pfsconv" -o small/out.txt big.doc 2>err; rc=$?
    check "a full disk is exit 1" test "$rc" = 1
    check "the error names the cause" grep -qx "big.doc: small/out.txt: cannot write: No space left on device" err
    check "the full disk holds no temporary" test -z "$(ls -A small)"
    mkdir -p in && cp big.doc in/ && cp A.doc in/
    "$pfsconv" -r -o small in 2>err; rc=$?
    check "a batch onto a full disk is exit 1, no job folder left" test "$rc" = 1
    check "a batch onto a full disk leaves no temporary" no_temporaries small
    umount small && mounted=""
else
    echo "skip full disk (mount refused)"
fi

# 2b. A report on a full disk: a line that cannot be written whole is taken
# back, so every line of the report stays a whole record, and the next run
# appends after them.
whole_lines() { # every line of a JSON Lines file parses, and it ends with one
    /usr/bin/python3 -c '
import json, sys
data = open(sys.argv[1], "rb").read()
assert data == b"" or data.endswith(b"\n")
[json.loads(line) for line in data.split(b"\n")[:-1]]' "$1"
}
mkdir -p small-report
if mount -t tmpfs -o size=64k tmpfs small-report 2>/dev/null; then
    mounted=$work/small-report
    mkdir -p report-in && cp A.doc report-in/a1.doc && cp A.doc report-in/a2.doc
    # 3 952 bytes: the report's last page nearly full, a record will not fit.
    for i in $(seq 1 38); do printf '{"pad":"%093d"}\n' 0; done >small-report/r.jsonl
    dd if=/dev/zero of=small-report/fill bs=4k 2>/dev/null
    "$pfsconv" -r -o report-out --report small-report/r.jsonl report-in 2>err
    check "a report on a full disk holds whole lines only" whole_lines small-report/r.jsonl
    rm small-report/fill
    "$pfsconv" -r --force -o report-out --report small-report/r.jsonl report-in 2>err
    check "the next run's records follow whole lines" whole_lines small-report/r.jsonl
    check "the next run's records are there" test "$(grep -c '"outcome"' small-report/r.jsonl)" -ge 2
    umount small-report && mounted=""
else
    echo "skip report on a full disk (mount refused)"
fi

# 3. File size limit: SIGXFSZ is ignored, the write fails with its cause.
(ulimit -f 64; "$pfsconv" -o limited.txt big.doc 2>err); rc=$?
check "ulimit -f is an ordinary write error" test "$rc" = 1
check "ulimit -f names the cause" grep -q "cannot write: File too large" err
check "ulimit -f leaves nothing" test ! -e limited.txt -a -z "$(ls -A | grep '^\.pfsconv-')"

# 4. Address space: too few threads run with what started and say so; an
# odt conversion that runs out of memory is one line, exit 1, nothing left.
mkdir -p many
for i in $(seq 1 40); do cp A.doc many/a$i.doc; done
(ulimit -v 400000; "$pfsconv" -j 64 -r -o many-out many 2>err); rc=$?
check "a batch under ulimit -v converts everything" test "$rc" = 0 -a "$(ls many-out | wc -l)" = 40
check "a batch under ulimit -v says when it ran fewer jobs" \
    bash -c "grep -q 'no more threads could be started' err || test \$(nproc) -lt 8"
check "no job folder left under ulimit -v" no_temporaries many-out
"$samples" --format write-a --size-mib 16 -o w16.doc >/dev/null
(ulimit -v 300000; "$pfsconv" -t odt -o w16.odt w16.doc 2>err); rc=$?
check "out of memory is exit 1 with one line" test "$rc" = 1 -a "$(wc -l <err)" = 1
check "out of memory leaves no output or temporary" test ! -e w16.odt
check "out of memory leaves no temporary" no_temporaries .

# 5. Descriptors: a 40-level tree under ulimit -n 24 is walked whole.
path=deep
for i in $(seq 1 40); do
    path=$path/d$i
    mkdir -p "$path" && cp A.doc "$path/a$i.doc"
done
(ulimit -n 24; "$pfsconv" -j 1 -r -o deep-out deep 2>err); rc=$?
check "a 40-level tree under ulimit -n 24 converts all 40" \
    test "$rc" = 0 -a "$(find deep-out -name '*.txt' | wc -l)" = 40

# 6. SIGKILL: the killed run's job folders are removed by the next batch.
mkdir -p killed && for i in $(seq 1 6); do cp big.doc killed/b$i.doc; done
"$pfsconv" -j 3 -t html -r -o killed-out killed 2>/dev/null &
pid=$!
for _ in $(seq 1 100); do
    [ -n "$(find killed-out -name '.pfsconv-job-*' -print -quit 2>/dev/null)" ] && break
    sleep 0.05
done
kill -KILL "$pid"; wait "$pid" 2>/dev/null
check "a killed run leaves job folders" test -n "$(find killed-out -maxdepth 1 -name '.pfsconv-job-*')"
"$pfsconv" -j 3 -t html -r -o killed-out killed 2>err; rc=$?
check "the next batch removes them" no_temporaries killed-out
check "the next batch says so" grep -q "removed .* job folder" err

# 6b. SIGKILL of a single conversion: its temporary beside the output names
# its owner, and the next batch into that folder removes it.
mkdir -p single-killed
"$pfsconv" -t html -o single-killed/big.html big.doc 2>/dev/null &
pid=$!
for _ in $(seq 1 100); do
    [ -n "$(find single-killed -name '.pfsconv-*' -size +0 -print -quit 2>/dev/null)" ] && break
    sleep 0.05
done
kill -KILL "$pid"; wait "$pid" 2>/dev/null
check "a killed single conversion leaves its temporary" test -n "$(ls -A single-killed)"
"$pfsconv" -o single-killed/ A.doc 2>err
check "the next batch into its folder removes it" no_temporaries single-killed
check "the next batch says so" grep -q "removed 1 temporary file" err

# 7. An unreadable folder, seen by an unprivileged user: an error naming
# it, exit 1, and the rest converted.
if command -v setpriv >/dev/null && id nobody >/dev/null 2>&1; then
    priv=$(mktemp -d /tmp/pfs-unprivileged.XXXXXX)
    cp "$pfsconv" "$PFSFILTER_MODULE" "$priv/"
    mkdir -p "$priv/in/open" "$priv/in/shut"
    cp A.doc "$priv/in/open/" && cp A.doc "$priv/in/shut/"
    chmod 000 "$priv/in/shut"
    chmod 755 "$priv" && chmod -R a+rX "$priv/in/open" && chmod a+rx "$priv/in"
    mkdir "$priv/out" && chmod 777 "$priv/out"
    (cd "$priv" && setpriv --reuid=nobody --regid=nogroup --clear-groups \
        env PFSFILTER_MODULE="$priv/libpfsfilter.so" ./pfsconv -r -o out in 2>"$work/err"); rc=$?
    check "an unreadable folder is exit 1" test "$rc" = 1
    check "an unreadable folder is named" grep -q "^in/shut: cannot read the folder: Permission denied" err
    check "the readable folder is converted" test -f "$priv/out/open/A.txt"
    chmod -R u+rwx "$priv" && rm -rf "$priv"
else
    echo "skip unreadable folder (no setpriv or nobody)"
fi

# 8. Ctrl-C while a FIFO waits for its writer: 130, not 1.
mkfifo waiting
"$pfsconv" waiting 2>err &
pid=$!
sleep 0.3
kill -INT "$pid"; wait "$pid"; rc=$?
check "Ctrl-C while opening a FIFO is 130" test "$rc" = 130

# 9. "-" in a batch, with a file of that name present and a standard input
# that never ends: reported at once, standard input never read.
mkdir -p dash && cp A.doc dash/a.doc && : >dash/-
mkfifo endless
sleep 30 >endless &
writer=$!
(cd dash && timeout 10 "$pfsconv" -o out/ - a.doc <../endless 2>../err); rc=$?
kill "$writer" 2>/dev/null
check "- in a batch is refused without reading standard input" test "$rc" = 1
check "- in a batch is named" grep -qx -- "-: standard input cannot be part of a batch" err

echo "$failures failed"
[ "$failures" = 0 ]
