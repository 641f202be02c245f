# The same seed plays the same battle on every processor (x86-64 desktops, ARM64 phones).
# GCC fuses a * b + c into one multiply-add wherever the processor has one (every ARM64, no plain
# x86-64), and the fused result rounds differently: our code is compiled without contraction.
# The C library's float functions, which also differ between processors, are replaced by
# engine/core/FloatMath.cpp. Libraries we link are covered in scripts/arm64.sh and the README.
add_compile_options(-ffp-contract=off)
