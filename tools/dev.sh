#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs what is missing, builds, and then runs the program (run), every
# test (test), every test on a build with the address and undefined-behaviour
# sanitizers (sanitize), the fuzz targets for SECONDS each (fuzz [SECONDS]),
# the benchmarks (bench), the Debian package (package), or nothing more
# (build). Safe to repeat; works from any folder.
#
# TESSALINE_WERROR=ON makes warnings errors (CI sets it); the build folders are
# build/, build-asan/ and build-fuzz/ unless TESSALINE_BUILD_DIR,
# TESSALINE_SANITIZE_DIR and TESSALINE_FUZZ_DIR say otherwise.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${TESSALINE_BUILD_DIR:-$root/build}"
action="${1:-run}"
werror="${TESSALINE_WERROR:-OFF}"

packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev libqpdf-dev
          # LLVM's linker links the many test programs several times faster
          lld
          pdftk-java qpdf poppler-utils xvfb xauth fonts-liberation zlib1g-dev
          # the window's notice at the end of a long run is tested on a bus of its own
          dbus-daemon
          # the desktop files' checks, the manual page and the completion
          qt6-svg-dev desktop-file-utils appstream groff-base bash-completion
          # the Debian package: dpkg-shlibdeps reads the binary's libraries, lintian
          # checks the package
          dpkg-dev file lintian
          # the page reader: rendering and text, barcodes, OCR with its English
          # and orientation data, scan pages decoded at reduced scale
          libpoppler-cpp-dev libzxing-dev libtesseract-dev tesseract-ocr-eng tesseract-ocr-osd
          libturbojpeg0-dev)
# GNU time gives the benchmarks' peak memory figures; the page reader's
# benchmark compares OCR with the tesseract command.
if [ "$action" = bench ]; then packages+=(time tesseract-ocr); fi
# libFuzzer comes with clang's runtime libraries.
if [ "$action" = fuzz ]; then packages+=(clang libclang-rt-14-dev); fi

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

# The sanitizers' settings for a run in folder $1: every report, also one of a
# child process (the built program run by a test), goes to a file there, so
# that no exit status a test expects can hide it.
sanitizer_environment() {
    local logs="$1/sanitizer-logs"
    rm -rf "$logs"
    mkdir -p "$logs"
    # Tests also run as the user "nobody", who must be able to write here.
    chmod 1777 "$logs"
    export ASAN_OPTIONS="log_path=$logs/asan:halt_on_error=1:detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1"
    export UBSAN_OPTIONS="log_path=$logs/ubsan:halt_on_error=1:print_stacktrace=1"
    # Leaks inside libraries we do not build are theirs, not ours.
    export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
}

# Builds in folder $1, timed: the time is kept in build_seconds.
timed_build() {
    local began=$SECONDS
    cmake --build "$1"
    build_seconds=$((SECONDS - began))
}

# Runs the whole suite in folder $1 (extra ctest arguments after it), all
# cores busy, and then prints the build's and the suite's times beside the
# load average and the ten slowest test entries, so that every change sees
# what it costs. Returns ctest's status.
run_suite() {
    local folder="$1"
    shift
    local load_before began status=0
    load_before="$(cut -d' ' -f1-3 /proc/loadavg)"
    began=$SECONDS
    set +e
    (cd "$folder" && ctest --output-on-failure -j"$(nproc)" "$@") 2>&1 | tee "$folder/ctest.log"
    status=${PIPESTATUS[0]}
    set -e
    echo "==== Times ($(nproc) cores; load average 1, 5, 15 min: $load_before before the" \
        "suite, $(cut -d' ' -f1-3 /proc/loadavg) after)"
    echo "build: ${build_seconds:-?} s"
    echo "suite: $((SECONDS - began)) s of wall time"
    echo "the ten slowest test entries (seconds):"
    sed -n 's/^.*Test *#[0-9]*: \([^ ]*\) .* \([0-9.]*\) sec$/\2 \1/p' "$folder/ctest.log" |
        sort -rn | head -n 10 | awk '{ printf "  %8.1f  %s\n", $1, $2 }'
    return "$status"
}

# Prints every sanitizer report of the run in folder $1; fails when there is one.
sanitizer_reports() {
    local logs="$1/sanitizer-logs"
    local reports=("$logs"/*)
    if [ -e "${reports[0]}" ]; then
        for report in "${reports[@]}"; do
            echo "==== $report"
            cat "$report"
        done
        echo "Sanitizer reports: ${#reports[@]} (see above)" >&2
        return 1
    fi
    echo "Sanitizer reports: none"
}

case "$action" in
sanitize)
    build="${TESSALINE_SANITIZE_DIR:-$root/build-asan}"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTESSALINE_SANITIZE=ON \
        -DTESSALINE_WERROR="$werror" >/dev/null
    timed_build "$build"
    sanitizer_environment "$build"
    status=0
    run_suite "$build" --timeout 1800 || status=$?
    sanitizer_reports "$build" || status=1
    exit "$status"
    ;;
fuzz)
    build="${TESSALINE_FUZZ_DIR:-$root/build-fuzz}"
    seconds="${2:-60}"
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_COMPILER=clang++ -DTESSALINE_FUZZ=ON -DBUILD_TESTING=OFF \
        -DTESSALINE_WERROR="$werror" >/dev/null
    cmake --build "$build" --target fuzz
    exec bash "$root/tools/fuzz.sh" "$build/fuzz" "$seconds"
    ;;
esac

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTESSALINE_WERROR="$werror" >/dev/null
timed_build "$build"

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
    run_suite "$build" --timeout 900
    ;;
bench)
    cd "$build/bench"
    ./bench_runner
    ./bench_scan
    QT_QPA_PLATFORM=offscreen ./bench_window_list
    ./bench_split "${2:-3}"
    ./bench_qpdfengine "${2:-3}"
    ./bench_pages
    ;;
package)
    cd "$build"
    cpack -G DEB
    ;;
build) ;;
*)
    echo "usage: $0 [run|test|sanitize|fuzz [SECONDS]|bench|package|build]" >&2
    exit 2
    ;;
esac
