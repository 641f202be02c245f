#pragma once

#include <cstdio>
#include <cstdlib>
#include <fmt/format.h>
#include <string>

// A broken promise found by a fuzz target: says which one and stops the run, so libFuzzer keeps the
// input that broke it.
#define FUZZ_CHECK(condition, ...)                                                                           \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "%s:%d: broken: %s\n  %s\n", __FILE__, __LINE__, #condition,                \
                         fmt::format(__VA_ARGS__).c_str());                                                  \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)
