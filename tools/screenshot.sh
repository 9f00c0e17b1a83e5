#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Starts the built program on a private virtual display and saves a picture
# of the screen: bash tools/screenshot.sh [OUTPUT.png] [EXECUTABLE] [FILE...]
# (files given are listed in the window, as `tessaline FILE...` lists them).
# Needs xvfb and imagemagick. The settings used are a fresh temporary set, so
# the real user's settings are never touched.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="${1:-$PWD/tessaline.png}"
exe="${2:-${TESSALINE_BUILD_DIR:-$root/build}/bin/tessaline}"
files=("${@:3}")

for tool in xvfb-run import; do
    if ! command -v "$tool" >/dev/null; then
        echo "$tool is missing (apt-get install xvfb imagemagick)" >&2
        exit 1
    fi
done

config="$(mktemp -d)"
trap 'rm -rf "$config"' EXIT

# shellcheck disable=SC2016 # expanded by the inner shell
XDG_CONFIG_HOME="$config" xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    exe="$1" out="$2"
    shift 2
    "$exe" "$@" &
    pid=$!
    sleep "${TESSALINE_SHOT_DELAY:-3}"
    import -window root "$out"
    kill "$pid"
' shot "$exe" "$out" "${files[@]}"
echo "$out"
