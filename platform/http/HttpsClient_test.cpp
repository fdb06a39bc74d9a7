/*
 * Runs HTTPS requests against a loopback server to check which certificates the client accepts.
 * Each test gets a fresh key and self-signed certificate, which the server presents and which is
 * also written to a PEM file. Two of the tests name that file as the CA file before calling Run.
 * Run waits for the workers and then plays one frame, after which the request must be done.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>

#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/http/HttpClient.h"
#include "platform/http/testing/LoopbackServer.h"

using namespace platform::http;
using platform::engine::testing::TestWorld;
using platform::http::testing::LoopbackServer;
using platform::http::testing::WaitForWorkers;

namespace {

// A self-signed certificate for the name "localhost" only.
struct SelfSigned {
    EVP_PKEY* key = EVP_EC_gen("P-256");
    X509* cert = X509_new();

    SelfSigned() {
        // The field counts from 0, so 2 means X.509 version 3, which extensions need.
        X509_set_version(cert, 2);
        ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
        X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
        X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
        X509_set_pubkey(cert, key);
        X509_NAME* name = X509_get_subject_name(cert);
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                   reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0);
        // Issuer and subject are the same name because the certificate signs itself.
        X509_set_issuer_name(cert, name);
        X509V3_CTX ctx;
        X509V3_set_ctx_nodb(&ctx);
        X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
        // The host name is checked against the alternative name, and CA:TRUE lets the certificate
        // act as its own authority.
        for (auto [nid, value] : {std::pair{NID_subject_alt_name, "DNS:localhost"},
                                  std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
            X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
            X509_add_ext(cert, ext, -1);
            X509_EXTENSION_free(ext);
        }
        // Signing comes last because the signature covers the fields and extensions set above.
        X509_sign(cert, key, EVP_sha256());
    }
    ~SelfSigned() {
        X509_free(cert);
        EVP_PKEY_free(key);
    }
    void WritePem(const std::filesystem::path& file) const {
        FILE* f = std::fopen(file.c_str(), "w");
        PEM_write_X509(f, cert);
        std::fclose(f);
    }
};

class HttpsTest : public ::testing::Test {
  protected:
    HttpsTest() {
        platform::engine::Log::SetConsoleLevel(platform::engine::LogLevel::Error);
        authority.WritePem(caFile);
    }
    std::string Url(const std::string& host) const {
        return "https://" + host + ":" + std::to_string(server.port()) + "/date";
    }
    HttpResponse Run(const std::string& url) {
        auto request = client.Get(url, 20);
        EXPECT_TRUE(WaitForWorkers(client));
        world.RunFrames(1);
        EXPECT_TRUE(request->isDone());
        return request->response();
    }

    // Order matters: server takes authority's certificate and key, and client and caFile come from
    // world. Members are destroyed in reverse, so the key outlives the server.
    SelfSigned authority;
    LoopbackServer server{std::make_unique<httplib::SSLServer>(authority.cert, authority.key)};
    TestWorld world;
    HttpClient& client = world.Service<HttpClient>();
    std::filesystem::path caFile = world.persistentDataPath() / "ca.pem";
};

TEST_F(HttpsTest, AnUnknownCertificateIsRefused) {
    // No CA file is set here, so nothing vouches for the self-signed certificate.
    auto r = Run(Url("localhost"));
    EXPECT_EQ(r.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(r.error, "the server's certificate was not accepted");
    EXPECT_TRUE(r.body.empty());
}

TEST_F(HttpsTest, ATrustedCertificateForTheHostIsAccepted) {
    HttpClientSettings settings;
    settings.caCertFile = caFile.string();
    client.SetSettings(settings);
    auto r = Run(Url("localhost"));
    EXPECT_EQ(r.outcome, HttpOutcome::Success) << r.error;
    EXPECT_EQ(r.body, "hello");
}

TEST_F(HttpsTest, ATrustedCertificateForAnotherNameIsRefused) {
    HttpClientSettings settings;
    settings.caCertFile = caFile.string();
    client.SetSettings(settings);
    // The address reaches the same server, but the certificate names only localhost, so trust in
    // its issuer is not enough.
    auto r = Run(Url("127.0.0.1"));
    EXPECT_EQ(r.outcome, HttpOutcome::ConnectionError);
    EXPECT_EQ(r.error, "the server's certificate was not accepted");
    EXPECT_TRUE(r.body.empty());
}

}  // namespace
