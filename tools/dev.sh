#!/usr/bin/env bash
# Installs what is missing, builds, and then runs the program (run), every
# test (test), the benchmarks (bench), makes the Debian package (package), or
# nothing more (build). Safe to repeat; works from any folder.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSALINE_BUILD_DIR:-$root/build}"
action="${1:-run}"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libqpdf-dev
          pdftk-java qpdf poppler-utils xvfb xauth fonts-liberation
          # the desktop files' checks, the manual page and the completion
          qt6-svg-dev desktop-file-utils appstream groff-base bash-completion
          # the Debian package: dpkg-shlibdeps reads the binary's libraries
          dpkg-dev file)
# GNU time gives the benchmarks' peak memory figures.
if [ "$action" = bench ]; then packages+=(time); fi

missing=()
for pkg in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "ok installed"; then
        missing+=("$pkg")
    fi
done
if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
    $sudo apt-get update
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build"

case "$action" in
run)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
        echo "Tessaline is built: $build/bin/tessaline"
        echo "There is no display to open its window on (neither DISPLAY nor WAYLAND_DISPLAY is set)."
        echo "Start it from a desktop session, or without one: xvfb-run $build/bin/tessaline"
        echo "To split from the terminal instead: $build/bin/tessaline split --help"
        exit 1
    fi
    exec "$build/bin/tessaline" "${@:2}"
    ;;
test)
    cd "$build"
    exec ctest --output-on-failure --timeout 900 -j2
    ;;
bench)
    cd "$build/bench"
    ./bench_runner
    ./bench_scan
    QT_QPA_PLATFORM=offscreen ./bench_window_list
    ./bench_split "${2:-3}"
    ./bench_qpdfengine "${2:-3}"
    ;;
package)
    cd "$build"
    cpack -G DEB
    ;;
build) ;;
*)
    echo "usage: $0 [run|test|bench|package|build]" >&2
    exit 2
    ;;
esac
