#pragma once
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace platform::rooms::testing {

// Throw-away TLS files made by scripts/make-test-certs into a fresh temporary folder (ca.pem,
// other-ca.pem, server, expired and wrong-host .pem/.key); empty when openssl fails.
inline std::filesystem::path MakeTestCerts(const std::string& name) {
    auto dir =
        std::filesystem::temp_directory_path() / ("truco-certs-" + name + "-" + std::to_string(::getpid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::string command =
        std::string("'") + TRUCO_SOURCE_DIR + "/scripts/make-test-certs" + "' '" + dir.string() + "'";
    if (std::system(command.c_str()) != 0) return {};
    return dir;
}

}  // namespace platform::rooms::testing
