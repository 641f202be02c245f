#!/usr/bin/env bash
# The ARM64 build (the phones' processor), cross-compiled on a Debian x86-64 machine and run under
# qemu, and the check that both processors play the same battles.
#
#   scripts/arm64.sh test      install, cross-build into build-arm64/, run the test suite under qemu
#   scripts/arm64.sh compare   install, cross-build, and compare headless summaries between the
#                              x86-64 build (build/) and the ARM64 build under qemu
#   scripts/arm64.sh ci        the CI step: cross-build only the game and its content (the content
#                              tools run under qemu and must write the same bytes), then compare;
#                              the whole suite under qemu is `test` (./test --arm64)
#   scripts/arm64.sh deps      only rebuild Bullet for arm64 (the packages must be installed)
#
# Everything this needs is installed here and only here: the arm64 architecture, the cross
# compiler, the arm64 libraries of scripts/packages.txt, qemu, and Bullet rebuilt from Debian's
# source package without multiply-add contraction (see README, "ARM64 and the same battle").
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
x86_dir=${SC_BUILD_DIR:-$root/build}
arm_dir=${SC_ARM64_BUILD_DIR:-$root/build-arm64}
deps_dir=$arm_dir/deps
jobs=${SC_JOBS:-$(nproc 2>/dev/null || echo 2)}
triple=aarch64-linux-gnu
# Bullet as the x86-64 build links it: the same Debian version, rebuilt for arm64.
bullet_version=3.24+dfsg-2

say() { echo "arm64: $*"; }

installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }

# The arm64 twin of every library package in packages.txt: the -dev packages that are built per
# architecture (header-only ones, "Architecture: all", serve both).
arm64_library_packages() {
    local pkg arch
    while read -r pkg; do
        [[ $pkg == *-dev ]] || continue
        arch=$(dpkg-query -W -f='${Architecture}' "$pkg" 2>/dev/null || true)
        [ "$arch" = all ] && continue
        echo "$pkg:arm64"
    done < <(grep -vE '^\s*(#|$)' "$root/scripts/packages.txt")
    # SDL_mixer's MIDI dependency accepts either JACK; name one so apt need not choose.
    echo "libjack-jackd2-dev:arm64"
}

install_cross_tools() {
    "$root/scripts/setup.sh" >/dev/null # the x86-64 packages and build come first
    local wanted missing=()
    mapfile -t wanted < <(echo g++-$triple; echo qemu-user-static; echo dpkg-dev; echo jq; arm64_library_packages)
    for pkg in "${wanted[@]}"; do
        installed "$pkg" || missing+=("$pkg")
    done
    local src_list=/etc/apt/sources.list.d/steelcover-deb-src.sources
    [ ${#missing[@]} -eq 0 ] && [ -f "$src_list" ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if ! dpkg --print-foreign-architectures | grep -qx arm64; then
        say "adding the arm64 architecture"
        $sudo dpkg --add-architecture arm64
    fi
    # Source packages (for Bullet) from the same Debian mirrors as the binaries.
    if [ ! -f "$src_list" ]; then
        sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources | sed 's/^Types: deb$/Types: deb-src/' \
            | $sudo tee "$src_list" >/dev/null
    fi
    say "installing ${missing[*]:-(nothing new)}"
    $sudo apt-get update -qq
    [ ${#missing[@]} -eq 0 ] && return 0
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

# Debian's arm64 Bullet is compiled with GCC's default -ffp-contract=fast: thousands of fused
# multiply-adds that round differently from the x86-64 build (which has none). Rebuild the same
# source package with Debian's flags plus -ffp-contract=off, as static libraries under deps/.
build_bullet() {
    local stamp=$deps_dir/bullet-$bullet_version.stamp
    [ -f "$stamp" ] && return 0
    say "building Bullet $bullet_version from Debian's source package without contraction"
    local work=$arm_dir/deps-src
    rm -rf "$work" && mkdir -p "$work"
    (cd "$work" && apt-get source -qq --download-only "bullet=$bullet_version" >/dev/null 2>&1 \
        && dpkg-source -x --no-check bullet_*.dsc bullet >/dev/null)
    local flags
    flags="$(DEB_HOST_ARCH=arm64 dpkg-buildflags --get CXXFLAGS) -ffp-contract=off -fPIC"
    cmake -S "$work/bullet" -B "$work/build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triple.cmake" \
        -DCMAKE_BUILD_TYPE=None -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" \
        -DCMAKE_INSTALL_PREFIX="$deps_dir" -DBUILD_SHARED_LIBS=OFF -DUSE_DOUBLE_PRECISION=OFF \
        -DBUILD_EXTRAS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
        -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON -DLIB_SUFFIX= >/dev/null
    cmake --build "$work/build" -j "$jobs" --target install >/dev/null
    # The rebuilt libraries must really be free of fused multiply-adds.
    local fused
    fused=$($triple-objdump -d "$deps_dir"/lib/lib{LinearMath,BulletCollision,BulletDynamics}.a \
        | grep -cE '\sf(n)?m(add|sub)\s' || true)
    if [ "$fused" -ne 0 ]; then
        echo "arm64: the rebuilt Bullet still holds $fused fused multiply-adds" >&2
        exit 1
    fi
    rm -rf "$work"
    touch "$stamp"
}

# Builds everything, or only the targets named.
cross_build() {
    build_bullet
    if [ ! -f "$arm_dir/build.ninja" ]; then
        cmake -S "$root" -B "$arm_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/$triple.cmake" -DSC_ARM64_DEPS="$deps_dir" \
            ${SC_DEBUG_INFO:+"-DSC_DEBUG_INFO=$SC_DEBUG_INFO"} >/dev/null
    fi
    cmake --build "$arm_dir" -j "$jobs" ${1:+--target "$@"}
}

run_tests() {
    cd "$arm_dir"
    # Tests that draw through OpenGL skip themselves here ("no OpenGL 3.3 context"): SDL's dummy
    # video driver has none, and Mesa's software renderer under qemu would take minutes a picture.
    # CTest lists them as skipped; everything else must pass. Tests that start the game or a tool
    # start it under the emulator too.
    local log=$arm_dir/ctest-arm64.log status=0
    SDL_VIDEODRIVER=dummy SC_CROSS_EMULATOR=$(command -v qemu-aarch64-static) \
        ctest --output-on-failure -j "$jobs" "$@" 2>&1 | tee "$log" | grep -vE "^ +Start |  Passed " || true
    grep -q '^100% tests passed' "$log" || status=1
    local skipped
    skipped=$(grep -c '(Skipped)$' "$log" || true)
    say "$(grep -E '^[0-9]+% tests passed' "$log" || echo 'no test summary'); skipped under emulation (each says why in the log): $skipped"
    return $status
}

# The content tools ran under qemu for the ARM64 build: what they wrote (tables, sounds, templates,
# navigation surfaces) must be byte for byte what the x86-64 build wrote.
compare_content() {
    if diff -rq "$x86_dir/generated_assets" "$arm_dir/generated_assets"; then
        say "generated resources: the same bytes on x86-64 and ARM64"
    else
        say "generated resources differ between x86-64 and ARM64"
        return 1
    fi
}

# One headless battle run on each processor; the summaries must match once the wall clock is left
# out. Each run gets a fresh data folder and a fixed phone clock.
compare_summaries() {
    local out=$arm_dir/compare
    rm -rf "$out" && mkdir -p "$out"
    local runs=("$@") failed=0
    compare_content || failed=1
    [ ${#runs[@]} -eq 0 ] && runs=("1 1" "1 2" "1 3" "2 1" "3 1")
    for run in "${runs[@]}"; do
        read -r chapter seed <<<"$run"
        local name=chapter$chapter-seed$seed
        for arch in x86-64 arm64; do
            local data=$out/$name-$arch.data
            local cmd=("$x86_dir/steelcover")
            [ $arch = arm64 ] && cmd=(qemu-aarch64-static "$arm_dir/steelcover")
            mkdir -p "$data"
            "${cmd[@]}" --headless --autoplay --chapter "$chapter" --seed "$seed" \
                --start-time 2026-01-05T08:00 --data-dir "$data" --summary "$out/$name-$arch.json" \
                >"$out/$name-$arch.log" 2>&1
            strip_wall_clock "$out/$name-$arch.json" >"$out/$name-$arch.sim.json"
        done
        if diff -u "$out/$name-x86-64.sim.json" "$out/$name-arm64.sim.json" >"$out/$name.diff"; then
            say "$name: the same battle on x86-64 and ARM64"
        else
            say "$name: the summaries differ between x86-64 and ARM64 ($out/$name.diff)"
            head -40 "$out/$name.diff"
            failed=1
        fi
    done
    compare_replay "$out" || failed=1
    return $failed
}

# Wall-clock figures (how long the run took on this machine) are the only fields allowed to differ.
strip_wall_clock() {
    jq -S 'walk(if type == "object" then with_entries(select(.key | test("^wall") | not)) else . end)' "$1"
}

# A replay recorded on x86-64 must play back identically on ARM64. Runs once the game has
# --record/--replay; until then it says so and passes.
compare_replay() {
    local out=$1
    if ! "$x86_dir/steelcover" --help 2>&1 | grep -q -- '--replay'; then
        say "replay comparison: the game has no --record/--replay yet, skipped"
        return 0
    fi
    local replay=$out/chapter1-seed1.replay
    "$x86_dir/steelcover" --headless --autoplay --chapter 1 --seed 1 --start-time 2026-01-05T08:00 \
        --data-dir "$out/record-x86-64.data" --record "$replay" --summary "$out/record-x86-64.json" \
        >"$out/record-x86-64.log" 2>&1
    for arch in x86-64 arm64; do
        local cmd=("$x86_dir/steelcover")
        [ $arch = arm64 ] && cmd=(qemu-aarch64-static "$arm_dir/steelcover")
        "${cmd[@]}" --headless --replay "$replay" \
            --summary "$out/replay-$arch.json" >"$out/replay-$arch.log" 2>&1
        strip_wall_clock "$out/replay-$arch.json" >"$out/replay-$arch.sim.json"
    done
    strip_wall_clock "$out/record-x86-64.json" >"$out/record-x86-64.sim.json"
    if cmp -s "$out/record-x86-64.sim.json" "$out/replay-arm64.sim.json" \
        && cmp -s "$out/replay-x86-64.sim.json" "$out/replay-arm64.sim.json"; then
        say "replay recorded on x86-64 plays identically on ARM64"
    else
        say "replay recorded on x86-64 plays differently on ARM64"
        diff -u "$out/record-x86-64.sim.json" "$out/replay-arm64.sim.json" | head -40
        return 1
    fi
}

mode=${1:-test}
shift || true
case $mode in
test)
    install_cross_tools
    cross_build
    run_tests "$@"
    ;;
compare)
    install_cross_tools
    cross_build
    compare_summaries "$@"
    ;;
deps)
    build_bullet
    ;;
ci)
    install_cross_tools
    cross_build steelcover
    compare_summaries
    ;;
*)
    echo "usage: scripts/arm64.sh test|compare|ci" >&2
    exit 2
    ;;
esac
