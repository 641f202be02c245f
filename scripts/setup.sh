#!/usr/bin/env bash
# Shared by ./run and ./test: install missing Debian packages, configure and build.
# Quiet when everything is already there; incremental after the first build.
#   scripts/setup.sh              the game's build (g++) in build/ (or $SC_BUILD_DIR)
#   scripts/setup.sh --sanitize [TARGET...]
#                                 also the packages of scripts/packages-sanitize.txt, and the clang build
#                                 with AddressSanitizer, UndefinedBehaviorSanitizer and the fuzz targets
#                                 in build-sanitize/ (or $SC_SANITIZE_BUILD_DIR); all of it, or the targets
#                                 named (`fuzz` is every fuzz target)
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
package_lists=("$root/scripts/packages.txt")
build_dir=${SC_BUILD_DIR:-$root/build}
cmake_options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo)
link_compile_commands=1
targets=()
if [ "${1:-}" = "--sanitize" ]; then
    shift
    targets=("$@")
    package_lists+=("$root/scripts/packages-sanitize.txt")
    build_dir=${SC_SANITIZE_BUILD_DIR:-$root/build-sanitize}
    cmake_options+=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DSC_SANITIZE=ON)
    link_compile_commands=0
    # The build runs its own tools (tablec, sfxgen, ...), which carry the sanitizers too.
    source "$root/scripts/sanitize-env.sh"
fi

install_missing_packages() {
    local wanted missing=()
    mapfile -t wanted < <(cat "${package_lists[@]}" | grep -vE '^\s*(#|$)')
    for pkg in "${wanted[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
            missing+=("$pkg")
        fi
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

configure_and_build() {
    if [ ! -f "$build_dir/build.ninja" ]; then
        cmake -S "$root" -B "$build_dir" -G Ninja "${cmake_options[@]}" >/dev/null
    fi
    local jobs
    jobs=${SC_JOBS:-$(nproc 2>/dev/null || echo 2)}
    if [ ${#targets[@]} -gt 0 ]; then
        cmake --build "$build_dir" -j "$jobs" --target "${targets[@]}"
    else
        cmake --build "$build_dir" -j "$jobs"
    fi
    if [ "$link_compile_commands" = 1 ]; then
        ln -sf "$build_dir/compile_commands.json" "$root/compile_commands.json" 2>/dev/null || true
    fi
}

install_missing_packages
configure_and_build
