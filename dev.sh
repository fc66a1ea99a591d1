#!/usr/bin/env bash
# Set-up, build and test in one place, for a fresh Debian 12 machine.
#   ./dev.sh test      install what is missing, build, run every test (also under the sanitizers)
#   ./dev.sh hexmender install what is missing, build, start Hexmender
#   ./dev.sh tesslar   install what is missing, build, start Tesslar
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD
jobs=$(nproc)

packages=(
    build-essential cmake ninja-build pkg-config
    qtbase5-dev qtbase5-dev-tools libqt5svg5-dev
    libkf5syntaxhighlighting-dev libkf5syntaxhighlighting-tools
    libbenchmark-dev zlib1g-dev
    clang libclang-rt-14-dev
    xvfb xauth imagemagick fonts-wine icoutils chromium python3
)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    echo "Installing: ${missing[*]}"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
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
    install_missing
    build "$top/build"
    run_tests "$top/build"
    build "$top/build-sanitize" -DQX_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS=suppressions="$top/tests/lsan.supp" \
        UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        run_tests "$top/build-sanitize"
    if [ -x "$top/tools/fuzz.sh" ]; then
        "$top/tools/fuzz.sh" "$top/build-fuzz"
    fi
    ;;
hexmender | tesslar)
    install_missing
    build "$top/build"
    exec "$top/build/bin/$1" "${@:2}"
    ;;
*)
    echo "usage: $0 test | hexmender [file] | tesslar [file]" >&2
    exit 2
    ;;
esac
