#!/bin/sh
# SPDX-License-Identifier: GPL-3.0-or-later
# Runs a test program as the user "nobody": tests of unreadable folders and
# files skip for root, whom permissions do not stop, and CI runs as root.
# The program is copied to a folder of its own that nobody may read, and gets
# a home, a settings folder and a temporary folder of its own. Run by an
# ordinary user, the suite itself already runs these tests: skipped (77).
# usage: unprivileged.sh PROGRAM [ARGUMENT...]
set -eu

if [ "$(id -u)" -ne 0 ]; then
    echo "not root: the suite's own run already ran these tests unprivileged"
    exit 77
fi
user=65534
program="$1"
shift
place="$(mktemp -d)"
trap 'rm -rf "$place"' EXIT
chmod 755 "$place"
cp "$program" "$place/"
mkdir -p "$place/home/config" "$place/home/tmp"
chown -R "$user:$user" "$place/home"
echo "running $(basename "$program") as the user nobody (uid $user)"
status=0
HOME="$place/home" XDG_CONFIG_HOME="$place/home/config" TMPDIR="$place/home/tmp" \
    setpriv --reuid="$user" --regid="$user" --clear-groups \
    "$place/$(basename "$program")" "$@" || status=$?
exit "$status"
