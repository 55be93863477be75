#!/bin/sh
# pfsconv's default number of jobs follows the affinity mask that taskset
# gives it: one job on one CPU, whatever the machine has.
set -eu
pfsconv=$1
mask=$(taskset -cp $$ | sed 's/.*: //') # e.g. "0-14" or "2,5-7"
first=${mask%%[-,]*}
line=$(taskset -c "$first" "$pfsconv" --help | grep -e '--jobs')
case "$line" in
*"may use, 1 here"*) ;;
*)
    echo "under taskset -c $first: $line" >&2
    exit 1
    ;;
esac
