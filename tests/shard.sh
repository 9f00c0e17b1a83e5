#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs one share of a Qt Test program's test functions, so that CTest can run
# the shares of a long suite side by side: share K (from 1) of N takes every
# N-th function in the order the program lists them, starting at the K-th.
# Every function of the program is in exactly one share, new ones included.
# usage: shard.sh PROGRAM K N
set -eu
program="$1"
share="$2"
shares="$3"
functions="$("$program" -functions | sed -n 's/()$//p' |
    awk -v k="$share" -v n="$shares" '(NR - k) % n == 0')"
if [ -z "$functions" ]; then
    echo "share $share of $shares of $(basename "$program") holds no test function"
    exit 0
fi
# shellcheck disable=SC2086 # one word per function name
exec "$program" $functions
