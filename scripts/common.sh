# Shared by scripts/run and scripts/test: install what is missing, configure and build.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
BUILD=${QORVANE_BUILD_DIR:-$ROOT/build}

PACKAGES=(
    build-essential cmake ccache pkg-config
    qt6-base-dev qt6-base-dev-tools libqt6printsupport6 libgl-dev qt6-translations-l10n
    libsqlite3-dev sqlite3
    libpq-dev libmariadb-dev
    unixodbc unixodbc-dev odbc-postgresql odbc-mariadb
    googletest libgtest-dev
    clang libclang-rt-dev
    postgresql-15 postgresql-client-15
    mariadb-server mariadb-client
    xvfb xauth fonts-noto-cjk
    xdg-utils
)

install_missing() {
    local missing=()
    for p in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo=sudo
        $sudo apt-get update -qq
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
    fi
}

build() {
    # A compiler cache outside the clone makes repeated builds cheap.
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qorvane-ccache}
    export CCACHE_BASEDIR=$ROOT   # clones in other folders share the cache
    export CCACHE_NOHASHDIR=1     # also with debug information, which names the build folder
    cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$BUILD" -j"$(nproc)"
}

# The second build: clang with AddressSanitizer and UndefinedBehaviorSanitizer, and the
# libFuzzer targets, in a folder of its own. -O1 and line tables only keep the build and the
# tests fast enough while reports still name files and lines.
SAN_BUILD=${QORVANE_SAN_BUILD_DIR:-$ROOT/build-san}
SAN_FLAGS="-O1 -gline-tables-only -DNDEBUG"

# How sanitized processes report: every report goes to a file under $SAN_LOGS as well as
# stopping the process, so a report from a child process (the probe under a test) is seen
# even when the test itself passes.
sanitizer_env() {
    SAN_LOGS=${SAN_LOGS:-$SAN_BUILD/sanitizer-logs}
    mkdir -p "$SAN_LOGS"
    export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:exitcode=86:log_path=$SAN_LOGS/asan:detect_stack_use_after_return=0"
    export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$SAN_LOGS/ubsan"
    export LSAN_OPTIONS="suppressions=$ROOT/scripts/lsan.supp:print_suppressions=0"
}

build_sanitized() {
    export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/qorvane-ccache}
    export CCACHE_BASEDIR=$ROOT
    export CCACHE_NOHASHDIR=1
    cmake -S "$ROOT" -B "$SAN_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
        "-DCMAKE_C_FLAGS_RELWITHDEBINFO=$SAN_FLAGS" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=$SAN_FLAGS" \
        -DQORVANE_SANITIZE=ON -DQORVANE_FUZZ=ON >/dev/null
    # The test lists are read from the test programs while building: no leak check there.
    ASAN_OPTIONS=detect_leaks=0 cmake --build "$SAN_BUILD" -j"$(nproc)" --target all fuzzers
}

# The sample database a new user can try at once.
build_sample() {
    local db="$ROOT/sample/sample.db"
    if [ ! -f "$db" ] || [ "$ROOT/sample/sample.sql" -nt "$db" ]; then
        rm -f "$db.tmp"
        sqlite3 "$db.tmp" < "$ROOT/sample/sample.sql" >/dev/null
        mv "$db.tmp" "$db"
    fi
}
