#!/usr/bin/env bash
# quorbel developer entry point.
#   ./dev.sh run [process-or-file]   install what is missing, build, start quorbel
#   ./dev.sh test [--sanitize]       install what is missing, build, run every test
#   ./dev.sh build [--sanitize]      install what is missing and build
#   ./dev.sh bench                   build and list the benchmark programs
#   ./dev.sh format [--check]        clang-format every source file
#   ./dev.sh lint                    the layering check, build, then clang-tidy (.clang-tidy) and
#                                    clazy on src/, tools/
# BUILD_DIR overrides the build folder (default: build, or build-sanitize); JOBS the parallelism.
set -euo pipefail
cd "$(dirname "$0")"

# What the build, the tests and the tools use, each line with its reason.
PACKAGES=(
    build-essential cmake ninja-build pkg-config ccache # the build
    qt6-base-dev qt6-base-dev-tools qt6-svg-dev         # Qt Core, Network, Widgets, Test, Svg; moc
    libpcre2-dev libsimdjson-dev libsystemd-dev         # patterns, JSON, the journal (log tool)
    libhyperscan-dev                                    # the tile matcher's prefilter (amd64)
    libfontconfig-dev                                   # font configuration read ahead at start
    libbenchmark-dev                                    # bench/
    systemd coreutils                                   # journal tests (systemd-journald); tail -F
    xvfb xauth libxcb1-dev                              # screenshot runs; bench_startup watches X
    clang-format clang-tidy clazy python3               # format and lint (run-clang-tidy)
)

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

# The build types, sanitizer flags and test environments live in CMakePresets.json alone; this
# script only picks the preset ("dev" or "sanitize") and the folder.
sanitize=0
preset=dev
configure_and_build() {
    local dir=$1
    if [ ! -f "$dir/CMakeCache.txt" ]; then
        cmake --preset "$preset" -B "$dir"
    fi
    cmake --build "$dir" --parallel "${JOBS:-$(nproc)}"
}

cmd=${1:-}
shift || true
if [ "${1:-}" = "--sanitize" ]; then
    sanitize=1
    preset=sanitize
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
    ctest --preset "$preset" --test-dir "$dir" --no-tests=error -j "${JOBS:-$(nproc)}" "$@"
    ;;
bench)
    install_missing
    configure_and_build "$dir"
    ls "$dir"/bench/bench_* 2>/dev/null || echo "no benchmarks built"
    ;;
lint)
    install_missing
    # First the cheap check: no include against the layering written in ARCHITECTURE.md.
    python3 tools/check-layering.py || {
        echo "dev.sh lint: an include runs against the layering (ARCHITECTURE.md, Layering)"
        exit 1
    }
    # The generated moc files must exist for the sources that include them, so build first;
    # after ./dev.sh test this is a no-op.
    configure_and_build "$dir"
    jobs=${JOBS:-$(nproc)}
    # The product's own sources (no moc output, no tests, no benchmarks).
    mapfile -t sources < <(git ls-files --cached --others --exclude-standard 'src/*.cpp' 'tools/*.cpp')
    echo "dev.sh lint: clang-tidy on ${#sources[@]} files"
    run-clang-tidy-14 -p "$dir" -j "$jobs" -quiet "^$PWD/(src|tools)/.*\.cpp$" \
        >"$dir/clang-tidy.log" 2>&1 || {
        grep -E "(warning|error):" "$dir/clang-tidy.log" | sort -u
        echo "dev.sh lint: clang-tidy found problems (full output in $dir/clang-tidy.log)"
        exit 1
    }
    # Left out, each for its reason: non-pod-global-static (file-scope QString constants are
    # how the code names its keys), qstring-ref (its advice, midRef, is gone from Qt 6),
    # qproperty-without-notify (a row's index is read by the grid, never bound).
    clazy_checks=level0,level1,no-non-pod-global-static,no-qstring-ref,no-qproperty-without-notify
    echo "dev.sh lint: clazy on ${#sources[@]} files"
    printf '%s\n' "${sources[@]}" |
        xargs -P "$jobs" -n 4 clazy-standalone -p "$dir" --checks="$clazy_checks" \
            >"$dir/clazy.log" 2>&1 || {
        grep -E "(warning|error):" "$dir/clazy.log" | sort -u
        echo "dev.sh lint: clazy found problems (full output in $dir/clazy.log)"
        exit 1
    }
    echo "dev.sh lint: clean"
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
    sed -n '2,9p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
