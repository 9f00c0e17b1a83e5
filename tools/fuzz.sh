#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs every fuzz target built in folder $1 for $2 seconds, one after the
# other, on the committed seeds (fuzz/corpus/<target>) and on what earlier runs
# found (FOLDER/corpus/<target>). A finding (a crash, a violated property, a
# leak, an input that takes over 10 s) fails the run; its input is kept in
# FOLDER/findings/<target>. Prints each target's executions and coverage.
# With TESSALINE_FUZZ_SEED set, every target starts from that seed, so a run
# tries the same inputs in the same order as any other run with that seed (a
# shorter run tries a prefix of them): CI uses one, so that what it tries has
# been tried before the change was sent.
set -euo pipefail

folder="$1"
seconds="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# The targets hand their inputs to the parsers as files: on a memory file
# system that costs little.
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    TMPDIR="$(mktemp -d /dev/shm/tessaline-fuzz.XXXXXX)"
    export TMPDIR
    trap 'rm -rf "$TMPDIR"' EXIT
fi

failed=0
for target in "$folder"/fuzz_*; do
    [ -x "$target" ] && [ -f "$target" ] || continue
    name="$(basename "$target")"
    corpus="$folder/corpus/$name"
    findings="$folder/findings/$name"
    mkdir -p "$corpus" "$findings"
    options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1
             -artifact_prefix="$findings/")
    if [ -n "${TESSALINE_FUZZ_SEED:-}" ]; then options+=(-seed="$TESSALINE_FUZZ_SEED"); fi
    # Password files go up to just past the size that is refused, from the
    # start (libFuzzer would otherwise grow its inputs slowly from a few bytes).
    if [ "$name" = fuzz_passwordfile ]; then options+=(-max_len=66000 -len_control=0); fi
    log="$folder/$name.log"
    status=0
    "$target" "${options[@]}" "$corpus" "$root/fuzz/corpus/$name" >"$log" 2>&1 || status=$?
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
    coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)"
    if [ "$status" -eq 0 ]; then
        echo "fuzz $name: passed, ${seconds} s, ${executions:-?} executions, ${coverage:-no coverage line}"
    else
        failed=1
        echo "fuzz $name: FAILED (status $status), finding kept in $findings"
        tail -n 60 "$log"
    fi
done
exit "$failed"
