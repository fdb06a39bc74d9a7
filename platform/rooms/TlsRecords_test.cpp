// The sessions' own TLS 1.3 record layer against OpenSSL's: a session of ours on one side, a plain
// OpenSSL session (its own context, OpenSSL's defaults) on the other, in memory.
#include "platform/rooms/TlsRecords.h"

#include <gtest/gtest.h>
#include <openssl/err.h>
#include <openssl/ssl.h>

#include <numeric>
#include <optional>

#include "platform/rooms/Tls.h"
#include "platform/rooms/testing/TestCertsSuite.h"

namespace platform::rooms {
namespace {

// An OpenSSL session over memory BIOs, as any other TLS stack would be.
struct StockPeer {
    StockPeer(bool server, const std::string& suites, const std::filesystem::path& certs,
              int maxVersion = 0) {
        ctx = SSL_CTX_new(server ? TLS_server_method() : TLS_client_method());
        if (!suites.empty()) SSL_CTX_set_ciphersuites(ctx, suites.c_str());
        if (maxVersion) SSL_CTX_set_max_proto_version(ctx, maxVersion);
        if (server) {
            SSL_CTX_use_certificate_chain_file(ctx, (certs / "server.pem").c_str());
            SSL_CTX_use_PrivateKey_file(ctx, (certs / "server.key").c_str(), SSL_FILETYPE_PEM);
        }
        ssl = SSL_new(ctx);
        in = BIO_new(BIO_s_mem());
        out = BIO_new(BIO_s_mem());
        SSL_set_bio(ssl, in, out);
        if (server)
            SSL_set_accept_state(ssl);
        else
            SSL_set_connect_state(ssl);
    }
    ~StockPeer() {
        SSL_free(ssl);
        SSL_CTX_free(ctx);
    }
    void Feed(const Bytes& bytes) {
        if (!bytes.empty()) BIO_write(in, bytes.data(), static_cast<int>(bytes.size()));
    }
    Bytes TakeOutput() {
        Bytes bytes(static_cast<std::size_t>(BIO_ctrl_pending(out)));
        if (!bytes.empty()) BIO_read(out, bytes.data(), static_cast<int>(bytes.size()));
        return bytes;
    }
    bool Write(const Bytes& plain) {
        return plain.empty() ||
               SSL_write(ssl, plain.data(), static_cast<int>(plain.size())) == static_cast<int>(plain.size());
    }
    // Everything readable now; false when the session failed (not merely waiting).
    bool Read(Bytes& plain) {
        std::array<std::uint8_t, 4096> chunk{};
        for (;;) {
            int n = SSL_read(ssl, chunk.data(), static_cast<int>(chunk.size()));
            if (n > 0) {
                plain.insert(plain.end(), chunk.begin(), chunk.begin() + n);
                continue;
            }
            int e = SSL_get_error(ssl, n);
            ERR_clear_error();
            return e == SSL_ERROR_WANT_READ;
        }
    }
    SSL_CTX* ctx;
    SSL* ssl;
    BIO *in, *out;
};

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

class TlsRecordsTest : public testing::TestCertsSuite<> {
  protected:
    void SetUp() override {
        ASSERT_FALSE(certs.empty()) << "openssl could not make the test certificates";
        serverContext = ServerContext();
        clientContext = ClientContext();
    }
    // Ours as the server or the client, OpenSSL's on the other side with only `suites`.
    void Connect(bool oursIsServer, const std::string& suites = {}, int stockMaxVersion = 0) {
        stock.emplace(!oursIsServer, suites, certs, stockMaxVersion);
        if (oursIsServer)
            ours.emplace(*serverContext);
        else
            ours.emplace(*clientContext, "127.0.0.1");
        Bytes plain;
        for (int i = 0; i < 10; ++i) {
            ours->Handshake();
            SSL_do_handshake(stock->ssl);
            ERR_clear_error();
            Exchange(plain);
        }
        ASSERT_TRUE(ours->established()) << ours->error();
        ASSERT_EQ(SSL_is_init_finished(stock->ssl), 1);
        EXPECT_TRUE(plain.empty());
    }
    // Moves what each side has to say to the other; what ours reads lands on `plain`.
    void Exchange(Bytes& plain) {
        if (ours->HasOutput()) stock->Feed(ours->TakeOutput());
        Bytes fromStock = stock->TakeOutput();
        if (!fromStock.empty()) ours->Feed(fromStock, plain);
    }
    // A message each way, checked at the other end.
    void BothWays(const Bytes& message) {
        ASSERT_TRUE(stock->Write(message));
        Bytes got;
        Exchange(got);
        EXPECT_EQ(got, message) << ours->error();
        ASSERT_TRUE(ours->Encrypt(message)) << ours->error();
        Exchange(got);
        Bytes stockGot;
        EXPECT_TRUE(stock->Read(stockGot));
        EXPECT_EQ(stockGot, message);
    }

    std::shared_ptr<const TlsContext> serverContext, clientContext;
    std::optional<StockPeer> stock;
    std::optional<TlsEngine> ours;
};

// Every TLS 1.3 suite, ours as client (OpenSSL's server sends its session tickets) and as server:
// records of every size, more than one record long among them, pass both ways.
TEST_F(TlsRecordsTest, EverySuiteSpeaksWithOpenSslBothWaysInEveryRole) {
    const char* suites[] = {"TLS_AES_128_GCM_SHA256", "TLS_AES_256_GCM_SHA384",
                            "TLS_CHACHA20_POLY1305_SHA256"};
    for (const char* suite : suites) {
        for (bool server : {false, true}) {
            SCOPED_TRACE(std::string(suite) + (server ? " ours the server" : " ours the client"));
            Connect(server, suite);
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_TRUE(ours->ownRecords());
            EXPECT_STREQ(SSL_CIPHER_get_name(SSL_get_current_cipher(stock->ssl)), suite);
            for (std::size_t size : {1, 64, 16383, 16384, 16385, 40000}) {
                BothWays(Pattern(size, static_cast<std::uint8_t>(size)));
                ASSERT_FALSE(HasFailure()) << size << " bytes";
            }
        }
    }
}

// The peer changes its keys, asking for ours to change too or not, again and again: every record
// after each change still opens at both ends.
TEST_F(TlsRecordsTest, KeyUpdatesFromThePeerAreFollowedAndAnswered) {
    for (bool server : {false, true}) {
        SCOPED_TRACE(server ? "ours the server" : "ours the client");
        Connect(server);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(ours->ownRecords());
        for (int type : {SSL_KEY_UPDATE_REQUESTED, SSL_KEY_UPDATE_NOT_REQUESTED, SSL_KEY_UPDATE_REQUESTED,
                         SSL_KEY_UPDATE_REQUESTED}) {
            ASSERT_EQ(SSL_key_update(stock->ssl, type), 1);
            BothWays(Pattern(100, static_cast<std::uint8_t>(type)));
            ASSERT_FALSE(HasFailure());
        }
    }
}

// A TLS 1.2 peer: OpenSSL keeps the records, and the link works as before.
TEST_F(TlsRecordsTest, ATls12SessionKeepsOpenSslsRecords) {
    Connect(false, {}, TLS1_2_VERSION);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(ours->ownRecords());
    BothWays(Pattern(20000, 3));
}

// The peer's close ends the session after the data before it; a record altered on the way fails
// it, and the peer hears why.
TEST_F(TlsRecordsTest, ThePeersCloseAndAnAlteredRecordEndTheSession) {
    Connect(true);
    ASSERT_FALSE(HasFatalFailure());
    const Bytes last = Pattern(50, 1);
    ASSERT_TRUE(stock->Write(last));
    ASSERT_EQ(SSL_shutdown(stock->ssl), 0);
    Bytes got;
    EXPECT_FALSE(ours->Feed(stock->TakeOutput(), got));
    EXPECT_EQ(got, last);
    EXPECT_EQ(ours->error(), "the peer closed the secure link");

    Connect(true);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(stock->Write(last));
    Bytes cipher = stock->TakeOutput();
    cipher[cipher.size() / 2] ^= 0x01;
    got.clear();
    EXPECT_FALSE(ours->Feed(cipher, got));
    EXPECT_TRUE(got.empty());
    EXPECT_NE(ours->error().find("integrity"), std::string::npos) << ours->error();
    EXPECT_FALSE(ours->Encrypt(last));
    ASSERT_TRUE(ours->HasOutput());  // the alert
    stock->Feed(ours->TakeOutput());
    Bytes stockGot;
    EXPECT_FALSE(stock->Read(stockGot));  // the alert, not a record still to come
}

// Two layers on made-up secrets, each the other's peer.
struct LayerPair {
    explicit LayerPair(std::uint16_t suite, std::uint64_t recordsPerKey = TlsRecordLayer::kRecordsPerKey,
                       std::size_t secretSize = 32) {
        Bytes one = Pattern(secretSize, 1), two = Pattern(secretSize, 100);
        a = TlsRecordLayer::Make(suite, one, two, recordsPerKey);
        b = TlsRecordLayer::Make(suite, two, one, recordsPerKey);
    }
    // Opens every whole record of `cipher` on b; false when one fails.
    bool OpenAll(Bytes& cipher, Bytes& plain, int* records = nullptr) {
        std::span<std::uint8_t> rest(cipher);
        for (;;) {
            auto opened = b->Open(rest, reply);
            if (opened.kind == TlsRecordLayer::Opened::Wait) return true;
            if (opened.kind != TlsRecordLayer::Opened::Record) return false;
            plain.insert(plain.end(), opened.data.begin(), opened.data.end());
            if (records) ++*records;
            rest = rest.subspan(opened.taken);
        }
    }
    std::unique_ptr<TlsRecordLayer> a, b;
    Bytes reply;
};

TEST(TlsRecordLayerTest, OnlyTheTls13SuitesWithSecretsOfTheirHashsSizeAreTaken) {
    EXPECT_TRUE(LayerPair(0x1301).a);
    EXPECT_TRUE(LayerPair(0x1302, TlsRecordLayer::kRecordsPerKey, 48).a);
    EXPECT_TRUE(LayerPair(0x1303).a);
    EXPECT_FALSE(LayerPair(0x1302).a);  // SHA-384's secrets are 48 bytes
    EXPECT_FALSE(LayerPair(0x1304).a);  // AES-CCM stays with OpenSSL
    EXPECT_FALSE(LayerPair(0xc02f).a);  // a TLS 1.2 suite
}

// A key seals no more than its share: the sender changes keys on its own, and the receiver
// follows every change.
TEST(TlsRecordLayerTest, TheSenderChangesKeysBeforeAKeyHasSealedItsShare) {
    LayerPair pair(0x1301, 3);
    ASSERT_TRUE(pair.a && pair.b);
    Bytes cipher, sent;
    for (std::uint8_t i = 0; i < 10; ++i) {
        Bytes m = Pattern(10, i);
        ASSERT_TRUE(pair.a->Seal(m, cipher));
        sent.insert(sent.end(), m.begin(), m.end());
    }
    Bytes got;
    int records = 0;
    ASSERT_TRUE(pair.OpenAll(cipher, got, &records)) << pair.b->error();
    EXPECT_EQ(got, sent);
    EXPECT_EQ(records, 10 + 4);       // an update after every two records
    EXPECT_TRUE(pair.reply.empty());  // none asked for an answer
}

// Records no TLS 1.3 peer sends: each fails the session with an alert for the peer, and a record
// not yet whole only waits.
TEST(TlsRecordLayerTest, MalformedRecordsFailWithAnAlert) {
    Bytes good;
    {
        LayerPair pair(0x1301);
        ASSERT_TRUE(pair.a->Seal(Pattern(30, 0), good));
    }
    auto with = [&](std::size_t at, std::uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    struct Case {
        const char* name;
        Bytes record;
        TlsRecordLayer::Opened::Kind kind;
        const char* error;
    };
    Bytes tooLong = {23, 3, 3, 0x41, 0x01};
    Bytes tooShort = {23, 3, 3, 0, 16};
    tooShort.resize(5 + 16);
    const Case cases[] = {
        {"half a record", Bytes(good.begin(), good.begin() + 20), TlsRecordLayer::Opened::Wait, ""},
        {"half a header", Bytes(good.begin(), good.begin() + 3), TlsRecordLayer::Opened::Wait, ""},
        {"a handshake record in the clear", with(0, 22), TlsRecordLayer::Opened::Failed, "record type"},
        {"a length past the limit", tooLong, TlsRecordLayer::Opened::Failed, "longer"},
        {"shorter than its tag", tooShort, TlsRecordLayer::Opened::Failed, "too short"},
        {"an altered tag", with(good.size() - 1, good.back() ^ 0x80), TlsRecordLayer::Opened::Failed,
         "integrity"},
        {"an altered header", with(2, 1), TlsRecordLayer::Opened::Failed, "integrity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayerPair pair(0x1301);
        Bytes record = c.record;
        auto opened = pair.b->Open(record, pair.reply);
        EXPECT_EQ(opened.kind, c.kind);
        if (c.kind == TlsRecordLayer::Opened::Wait) {
            EXPECT_FALSE(pair.b->failed());
            continue;
        }
        EXPECT_NE(pair.b->error().find(c.error), std::string::npos) << pair.b->error();
        EXPECT_TRUE(pair.b->failed());
        // The alert opens on the sender's side as the end of the session.
        std::span<std::uint8_t> alert(pair.reply);
        ASSERT_FALSE(alert.empty());
        Bytes none;
        EXPECT_EQ(pair.a->Open(alert, none).kind, TlsRecordLayer::Opened::Failed);
        EXPECT_NE(pair.a->error().find("alert"), std::string::npos) << pair.a->error();
        // A failed layer seals and opens nothing more.
        Bytes more;
        EXPECT_FALSE(pair.b->Seal(Pattern(5, 0), more));
        EXPECT_TRUE(more.empty());
    }
}

// What a peer that finished its handshake may still send inside its records: each that no TLS 1.3
// peer sends fails the session with its reason, and what the standard allows goes through.
TEST(TlsRecordLayerTest, TheContentOfOpenedRecordsIsCheckedToo) {
    struct Case {
        const char* name;
        std::uint8_t type;
        Bytes content;
        TlsRecordLayer::Opened::Kind kind;
        const char* error;
    };
    const Case cases[] = {
        {"a session ticket", 22, {4, 0, 0, 2, 9, 9}, TlsRecordLayer::Opened::Record, ""},
        {"a ticket and a key update",
         22,
         {4, 0, 0, 1, 9, 24, 0, 0, 1, 0},
         TlsRecordLayer::Opened::Record,
         ""},
        {"user cancelled", 21, {1, 90}, TlsRecordLayer::Opened::Record, ""},
        {"a close", 21, {1, 0}, TlsRecordLayer::Opened::Closed, "closed"},
        {"a fatal alert", 21, {2, 40}, TlsRecordLayer::Opened::Failed, "alert 40"},
        {"an alert of three bytes", 21, {2, 40, 0}, TlsRecordLayer::Opened::Failed, "malformed TLS alert"},
        {"a handshake header cut short", 22, {4, 0, 0}, TlsRecordLayer::Opened::Failed, "split"},
        {"a handshake body cut short", 22, {4, 0, 0, 9, 1}, TlsRecordLayer::Opened::Failed, "split"},
        {"a key update of two bytes", 22, {24, 0, 0, 2, 0, 0}, TlsRecordLayer::Opened::Failed, "malformed"},
        {"a key update asking for 2", 22, {24, 0, 0, 1, 2}, TlsRecordLayer::Opened::Failed, "malformed"},
        {"a key update before more",
         22,
         {24, 0, 0, 1, 0, 4, 0, 0, 0},
         TlsRecordLayer::Opened::Failed,
         "not at the end"},
        {"a certificate request", 22, {13, 0, 0, 0}, TlsRecordLayer::Opened::Failed, "handshake message 13"},
        {"a heartbeat", 24, {1}, TlsRecordLayer::Opened::Failed, "content type 24"},
        {"nothing but padding", 0, {0, 0, 0}, TlsRecordLayer::Opened::Failed, "without a content type"},
        {"more data than a record holds", 23, Bytes((1 << 14) + 1, 7), TlsRecordLayer::Opened::Failed,
         "longer"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayerPair pair(0x1301);
        Bytes cipher;
        ASSERT_TRUE(pair.a->SealRecord(c.type, c.content, cipher));
        auto opened = pair.b->Open(cipher, pair.reply);
        EXPECT_EQ(opened.kind, c.kind);
        EXPECT_NE(pair.b->error().find(c.error), std::string::npos) << pair.b->error();
        if (c.kind != TlsRecordLayer::Opened::Record) continue;
        EXPECT_TRUE(opened.data.empty());
        EXPECT_EQ(opened.taken, cipher.size());
        // The session goes on (the one ending in a key update would go on under the next key,
        // which the tests against OpenSSL show).
        if (c.content.back() == 0 && c.type == 22) continue;
        const Bytes next = Pattern(9, 3);
        ASSERT_TRUE(pair.a->Seal(next, cipher = {}));
        Bytes got;
        EXPECT_TRUE(pair.OpenAll(cipher, got)) << pair.b->error();
        EXPECT_EQ(got, next);
    }
}

}  // namespace
}  // namespace platform::rooms
