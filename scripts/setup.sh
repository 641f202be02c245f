#!/usr/bin/env bash
# Shared by ./run and ./test: install missing Debian packages, configure and build.
# Quiet when everything is already there; incremental after the first build.
#   scripts/setup.sh                      the game's build (g++) in build/ (or $SC_BUILD_DIR): everything
#                                         (the game, the tools, every test suite), with the build's own
#                                         progress lines
#   scripts/setup.sh --quiet TARGET...    only those targets (and what they need), saying what it does in
#                                         a few plain lines; the build's own output goes to
#                                         <build>/build.log and is shown only when the build fails
#   scripts/setup.sh --sanitize [TARGET...]
#                                         also the packages of scripts/packages-sanitize.txt, and the clang
#                                         build with AddressSanitizer, UndefinedBehaviorSanitizer and the
#                                         fuzz targets in build-sanitize/ (or $SC_SANITIZE_BUILD_DIR); all
#                                         of it, or the targets named (`fuzz` is every fuzz target)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
package_lists=("$root/scripts/packages.txt")
build_dir=${SC_BUILD_DIR:-$root/build}
cmake_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
# SC_DEBUG_INFO=lines builds with line tables only (a fraction of the disk; CI uses it).
[ -n "${SC_DEBUG_INFO:-}" ] && cmake_options+=("-DSC_DEBUG_INFO=$SC_DEBUG_INFO")
link_compile_commands=1
quiet=false
case "${1:-}" in
--quiet)
    quiet=true
    shift
    ;;
--sanitize)
    shift
    package_lists+=("$root/scripts/packages-sanitize.txt")
    build_dir=${SC_SANITIZE_BUILD_DIR:-$root/build-sanitize}
    cmake_options+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSC_SANITIZE=ON)
    link_compile_commands=0
    # The build runs its own tools (tablec, sfxgen, ...), which carry the sanitizers too.
    source "$root/scripts/sanitize-env.sh"
    ;;
esac
targets=("$@")

say() {
    echo "Steel Cover: $*"
}

install_missing_packages() {
    local wanted missing=()
    mapfile -t wanted < <(cat "${package_lists[@]}" | grep -vE '^\s*(#|$)')
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    if $quiet; then
        say "installing the ${#missing[@]} packages the build needs (${missing[*]})"
    else
        echo "Installing missing packages: ${missing[*]}"
    fi
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure() {
    [ -f "$build_dir/build.ninja" ] && return 0
    $quiet && say "setting up the build folder $build_dir (first time only)"
    cmake -S "$root" -B "$build_dir" -G Ninja "${cmake_options[@]}" >/dev/null
}

# Builds the targets with the output in build.log: one line when the build has work to do, one when
# it is done, a step count on a terminal, and the end of the log when it fails.
build_quietly() {
    local jobs log start marker status
    jobs=${SC_JOBS:-$(nproc 2>/dev/null || echo 2)}
    log="$build_dir/build.log"
    marker="$build_dir/.built-something"
    rm -f "$marker"
    start=$(date +%s)
    set +e
    cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}" 2>&1 | tee "$log" | {
        local announced=false tty=false
        [ -t 1 ] && tty=true
        while IFS= read -r line; do
            # The build's own checks of its folder and the hash of the sources for the build's
            # version run every time and are not work worth a word.
            [[ $line == *"Re-checking globbed directories"* || $line == *"Re-running CMake"* ||
                $line == *"Hashing the sources"* ]] && continue
            if [[ $line =~ ^\[([0-9]+)/([0-9]+)\] ]]; then
                if ! $announced; then
                    say "building the game and its content (the first build takes a few minutes)"
                    announced=true
                    touch "$marker"
                fi
                $tty && printf '\r  %s of %s steps' "${BASH_REMATCH[1]}" "${BASH_REMATCH[2]}"
            fi
        done
        $tty && $announced && printf '\r\033[K'
    }
    status=${PIPESTATUS[0]}
    set -e
    if [ "$status" -ne 0 ]; then
        say "the build failed; the end of $log:"
        tail -n 30 "$log" >&2
        exit "$status"
    fi
    if [ -f "$marker" ]; then
        rm -f "$marker"
        local took=$(( $(date +%s) - start ))
        say "built in $((took / 60)) min $((took % 60)) s"
    fi
}

install_missing_packages
configure
jobs=${SC_JOBS:-$(nproc 2>/dev/null || echo 2)}
if [ ${#targets[@]} -eq 0 ]; then
    cmake --build "$build_dir" -j "$jobs"
elif $quiet; then
    build_quietly
else
    cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"
fi
if [ "$link_compile_commands" = 1 ]; then
    ln -sf "$build_dir/compile_commands.json" "$root/compile_commands.json" 2>/dev/null || true
fi
