#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one share of a Qt Test program's cases, so that CTest can run the
# shares of a long suite side by side: share K (from 1) of N takes every N-th
# case (a test function, or one row of a data-driven one) in the order the
# program lists them, starting at the K-th. Every case of the program is in
# exactly one share, new ones included.
# usage: shard.sh PROGRAM K N
set -eu
program="$1"
share="$2"
shares="$3"
# -datatags prints "Class function" or "Class function row name", one a line.
cases="$("$program" -datatags | awk -v k="$share" -v n="$shares" '
    (NR - k) % n == 0 {
        name = $2
        if (NF > 2) {
            row = $0
            sub(/^[^ ]+ [^ ]+ /, "", row)
            name = name ":" row
        }
        print name
    }')"
if [ -z "$cases" ]; then
    echo "share $share of $shares of $(basename "$program") holds no case"
    exit 0
fi
set --
while IFS= read -r case; do
    set -- "$@" "$case"
done <<LIST
$cases
LIST
exec "$program" "$@"
