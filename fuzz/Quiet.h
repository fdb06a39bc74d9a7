#pragma once
#include <spdlog/spdlog.h>

// A target's inputs are hostile by design; their warnings would bury libFuzzer's own report.
#define FUZZ_QUIET_LOG()                                 \
    extern "C" int LLVMFuzzerInitialize(int*, char***) { \
        spdlog::set_level(spdlog::level::off);           \
        return 0;                                        \
    }
