#!/usr/bin/env bash
# Set-up, build and test in one place, for a fresh Debian 12 or 13 machine.
#   ./dev.sh test             install what is missing, build, run every test (also under the sanitizers)
#   ./dev.sh hexmender [FILE] install what is missing, build, start Hexmender
#   ./dev.sh tesslar [FILE]   install what is missing, build, start Tesslar
# FILE is taken as typed, from the folder the command was run in.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
jobs=$(nproc)

# What building and running the programs needs.
program_packages=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev qtbase5-dev-tools libqt5svg5
    libkf5syntaxhighlighting-dev libkf5syntaxhighlighting-tools
    zlib1g-dev python3
)
# What the tests, benchmarks, sanitizer and fuzz builds need on top; the
# clang runtime is added once clang is there, by its version.
test_packages=(
    libbenchmark-dev clang
    xvfb xauth imagemagick fonts-wine icoutils chromium
)

updated=no
install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    if [ "$updated" = no ]; then
        $sudo apt-get update -q
        updated=yes
    fi
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# The sanitizer and fuzzer runtimes of the installed clang (libclang-rt-14-dev
# on Debian 12, libclang-rt-19-dev on Debian 13).
clang_runtime() {
    local major
    major=$(clang -dumpversion | cut -d. -f1)
    echo "libclang-rt-$major-dev"
}

build() {
    local dir=$1; shift
    cmake -S "$top" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

run_tests() {
    local dir=$1
    QT_QPA_PLATFORM=offscreen ctest --test-dir "$dir" -j "$jobs" --output-on-failure
}

case "${1:-}" in
test)
    install_missing "${program_packages[@]}" "${test_packages[@]}"
    install_missing "$(clang_runtime)"
    build "$top/build" -DQX_BUILD_BENCH=ON
    run_tests "$top/build"
    build "$top/build-sanitize" -DQX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$top/tests/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_tests "$top/build-sanitize"
    if [ -x "$top/tools/fuzz.sh" ]; then
        "$top/tools/fuzz.sh" "$top/build-fuzz"
    fi
    "$top/tests/relativeopen.sh"
    ;;
hexmender | tesslar)
    install_missing "${program_packages[@]}"
    # Only the program (Tesslar brings its default tileset): no tests, no benchmarks.
    cmake -S "$top" -B "$top/build" -G Ninja -DQX_BUILD_BENCH=OFF >/dev/null
    cmake --build "$top/build" -j "$jobs" --target "$1"
    exec "$top/build/bin/$1" "${@:2}"
    ;;
*)
    echo "usage: $0 test | hexmender [file] | tesslar [file]" >&2
    exit 2
    ;;
esac
