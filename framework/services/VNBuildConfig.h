#pragma once

// The version texts of this build.
struct VNBuildConfig {
    static constexpr const char* BUILD_VERSION = "2.0.500";
    static constexpr const char* BUILD_CODE_VERSION = "2050000";
};
