#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the screenshots of the README and the AppStream file, in
# docs/screenshots/: the window at scale 1 (window.png), at scale 2
# (window-scale2.png) and under a dark colour scheme (window-dark.png), and
# the preview's page view of a scanned stack cut at blank pages, as the mode
# cuts it (preview-pages.png) and with a cut and a left-out page made by hand
# (preview-hand-cut.png), each
# on a private virtual display (Xvfb) with settings of its own, so the real
# user's settings are never touched: bash tools/screenshots.sh [BUILD_DIR]
# Needs xvfb and a build (the windowshot tool is built when missing).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-${TESSALINE_BUILD_DIR:-$root/build}}"
out="$root/docs/screenshots"

if ! command -v xvfb-run >/dev/null; then
    echo "xvfb-run is missing (apt-get install xvfb xauth)" >&2
    exit 1
fi
cmake --build "$build" --target windowshot previewshot >/dev/null
mkdir -p "$out"

# A batch as a user would list it; the long path shows how the list shortens
# a path in the middle.
entries=(
    "/home/ana/Documents/Invoices/2026/Supplier statements for the first quarter, scanned at the front desk.pdf"
    "/home/ana/Documents/Invoices/2026/March.pdf"
    "/home/ana/Documents/Reports/annual-report.pdf"
    "/home/ana/Documents/Reports/board-minutes.pdf"
    "/home/ana/Downloads/handbook.pdf"
)

# take NAME SCALE [--dark]
take() {
    local name="$1" scale="$2"
    shift 2
    local home
    home="$(mktemp -d)"
    mkdir -p "$home/.config"
    printf '[Tessaline]\nText1=/home/ana/Documents/Split/\n' >"$home/.config/Marrowgate.ini"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_SCALE_FACTOR="$scale" \
        xvfb-run -a -s "-screen 0 2560x1600x24" \
        "$build/tools/windowshot" "$out/$name" "$@" "${entries[@]}"
    rm -rf "$home"
    echo "$out/$name"
}

take window.png 1
take window-scale2.png 2
take window-dark.png 1 --dark

# shoot NAME [--hand]: the preview, on a display of its own.
shoot() {
    local name="$1"
    shift
    local home
    home="$(mktemp -d)"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" \
        xvfb-run -a -s "-screen 0 1920x1080x24" "$build/tools/previewshot" "$out/$name" "$@"
    rm -rf "$home"
    echo "$out/$name"
}

shoot preview-pages.png
shoot preview-hand-cut.png --hand
