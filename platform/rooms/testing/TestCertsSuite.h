#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <system_error>

#include "platform/rooms/Tls.h"
#include "platform/rooms/testing/TestCerts.h"

namespace platform::rooms::testing {

// A test suite's throw-away TLS files (see MakeTestCerts): made before its first test, removed
// after its last; `certs` is empty when openssl failed.
template <class Base = ::testing::Test>
class TestCertsSuite : public Base {
  protected:
    static void SetUpTestSuite() { certs = MakeTestCerts("suite"); }
    static void TearDownTestSuite() {
        std::error_code ec;
        std::filesystem::remove_all(certs, ec);
        certs.clear();
    }
    // Contexts of the suite's server certificate and of a client that trusts its authority.
    static std::shared_ptr<const TlsContext> ServerContext() {
        return TlsContext::Server((certs / "server.pem").string(), (certs / "server.key").string());
    }
    static std::shared_ptr<const TlsContext> ClientContext() {
        return TlsContext::Client((certs / "ca.pem").string());
    }
    static inline std::filesystem::path certs;
};

}  // namespace platform::rooms::testing
