# Sourced by ./test --sanitize, ./test --fuzz and the sanitizer build: how the sanitizers report and
# stop. A finding of either sanitizer ends the program with an error, so it fails the test, the build
# step or the fuzz run.
sc_sanitize_scripts=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}
# The leak check leaves alone only the software GL driver's own allocations, named in lsan.supp.
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$sc_sanitize_scripts/lsan.supp:print_suppressions=0}
# EGL unloads Mesa's software driver when a GL context goes away. Whatever the driver still holds then
# would be reported as a leak from an unnamed place, which no suppression can name; kept loaded, the
# driver's memory stays reachable through it and its frames keep its name.
# The driver of this machine's own architecture: with other architectures' libraries installed beside
# it (the ARM64 cross build), theirs cannot be loaded here.
sc_multiarch=$(gcc -print-multiarch 2>/dev/null || true)
sc_driver=/usr/lib/${sc_multiarch:-x86_64-linux-gnu}/dri/swrast_dri.so
if [ -f "$sc_driver" ] && [[ ":${LD_PRELOAD:-}:" != *":$sc_driver:"* ]]; then
    export LD_PRELOAD=${LD_PRELOAD:+$LD_PRELOAD:}$sc_driver
fi
unset sc_sanitize_scripts sc_driver sc_multiarch
