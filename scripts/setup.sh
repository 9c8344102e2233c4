# Sourced by ./run and ./test: installs the Debian packages that are missing,
# then configures and builds the project in build/.
set -euo pipefail

ORVATEXT_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ORVATEXT_BUILD=${ORVATEXT_BUILD:-$ORVATEXT_ROOT/build}
# The sanitizer build, which scripts/fuzz.sh and scripts/sanitize.sh share.
ORVATEXT_SANITIZE_BUILD=${ORVATEXT_SANITIZE_BUILD:-$ORVATEXT_ROOT/build-sanitize}

orvatext_packages=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev
    libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xdotool x11-utils imagemagick
    fonts-dejavu-core
    # Independent judges of lngtool's PO, XLIFF and TMX files in the tests;
    # php-symfony-translation is there for its copy of the XLIFF 1.2 schema.
    gettext translate-toolkit libxml2-utils php-symfony-translation
    # The browser that draws lngtool report's page in the tests, headless.
    chromium
    # Judges of the installed desktop entry and the *.lng file type.
    desktop-file-utils shared-mime-info
    # The Debian package: cpack's dependency lookup (dpkg-shlibdeps), the man
    # pages made from --help, and the judge of the package.
    dpkg-dev help2man lintian
    # Spelling: the Hunspell library, its own program (the judge of
    # lngtool check --spelling in the tests) and two dictionaries for the tests.
    libhunspell-dev hunspell hunspell-en-us hunspell-de-de
    # Translation memories are kept in SQLite, through Qt SQL's driver.
    libqt6sql6-sqlite
    # git, which the tests of lngtool's merge and diff drivers run for real.
    git
)

orvatext_install_missing() {
    local missing=()
    for p in "${orvatext_packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$p")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# Runs a step of ./test and tells its time on standard error: wall clock, and
# the processor time of everything it ran (user and system, all cores).
orvatext_timed() {
    local name=$1
    shift
    local cpu_before start=$SECONDS
    cpu_before=$(orvatext_children_cpu)
    "$@"
    local cpu_after
    cpu_after=$(orvatext_children_cpu)
    printf 'time: %-9s %5d s wall, %6.1f s CPU\n' "$name" $((SECONDS - start)) \
        "$(awk -v a="$cpu_after" -v b="$cpu_before" 'BEGIN { print a - b }')" >&2
}

# The user and system time of the shell's finished children, in seconds.
orvatext_children_cpu() {
    local stat
    stat=$(</proc/$$/stat)
    # The fields after the command's name: cutime and cstime are the 14th and 15th.
    awk -v ticks="$(getconf CLK_TCK)" '{ print ($14 + $15) / ticks }' <<<"${stat##*) }"
}

# Configures the sanitizer build in $1: clang with AddressSanitizer and
# UndefinedBehaviorSanitizer, every library instrumented for libFuzzer too, and
# the fuzz targets beside the tests.
orvatext_configure_sanitize() {
    cmake -S "$ORVATEXT_ROOT" -B "$1" -G Ninja -DCMAKE_CXX_COMPILER=clang++ \
        -DORVATEXT_SANITIZE=ON -DORVATEXT_FUZZ=ON -DORVATEXT_BUILD_BENCHMARKS=OFF >/dev/null
}

orvatext_build() {
    cmake -S "$ORVATEXT_ROOT" -B "$ORVATEXT_BUILD" -G Ninja "$@" >/dev/null
    cmake --build "$ORVATEXT_BUILD" --parallel "$(nproc)"
}
