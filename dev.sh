#!/usr/bin/env bash
# quorbel developer entry point.
#   ./dev.sh run [process-or-file]   install what is missing, build, start quorbel
#   ./dev.sh test [--sanitize]       install what is missing, build, run every test
#   ./dev.sh build [--sanitize]      install what is missing and build
#   ./dev.sh bench                   build and list the benchmark programs
#   ./dev.sh format [--check]        clang-format every source file
# BUILD_DIR overrides the build folder (default: build, or build-sanitize); JOBS the parallelism.
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(build-essential cmake ninja-build pkg-config ccache clang-format
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6svg6
    libpcre2-dev libsimdjson-dev libhyperscan-dev libsystemd-dev libbenchmark-dev
    systemd coreutils xvfb xauth
    gstreamer1.0-libav gstreamer1.0-plugins-good)

install_missing() {
    local missing=()
    for pkg in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "dev.sh: installing ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

sanitize=0
configure_and_build() {
    local dir=$1
    local args=(-G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo)
    [ "$sanitize" -eq 1 ] && args+=(-DQUORBEL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug)
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake -S . -B "$dir" "${args[@]}"
    fi
    cmake --build "$dir" --parallel "${JOBS:-$(nproc)}"
}

cmd=${1:-}
shift || true
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=1
    shift
fi
default_dir=build
[ "$sanitize" -eq 1 ] && default_dir=build-sanitize
dir=${BUILD_DIR:-$default_dir}

case "$cmd" in
run)
    install_missing
    configure_and_build "$dir"
    exec "$dir/src/quorbel" "$@"
    ;;
build)
    install_missing
    configure_and_build "$dir"
    ;;
test)
    install_missing
    configure_and_build "$dir"
    if [ "$sanitize" -eq 1 ]; then
        export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
        export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
        export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    fi
    ctest --test-dir "$dir" --output-on-failure --no-tests=error -j "${JOBS:-$(nproc)}" "$@"
    ;;
bench)
    install_missing
    configure_and_build "$dir"
    ls "$dir"/bench/bench_* 2>/dev/null || echo "no benchmarks built"
    ;;
format)
    install_missing
    files=$(git ls-files --cached --others --exclude-standard '*.cpp' '*.h')
    if [ "${1:-}" = "--check" ]; then
        clang-format --dry-run --Werror $files
    else
        clang-format -i $files
    fi
    ;;
*)
    sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
