#include "platform/rooms/Tls.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <array>
#include <asio/ip/address.hpp>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <string_view>

#include "platform/rooms/TcpTransport.h"
#include "platform/rooms/TlsRecords.h"

namespace platform::rooms {

namespace {

// Where a session keeps its traffic secrets for the key-log callback.
int SecretsIndex() {
    static const int index = SSL_get_ex_new_index(0, nullptr, nullptr, nullptr, nullptr);
    return index;
}

}  // namespace

struct TlsEngine::Secrets {
    std::array<std::uint8_t, 48> client{}, server{};
    std::size_t clientSize = 0, serverSize = 0;

    ~Secrets() { Wipe(); }
    void Wipe() {
        OPENSSL_cleanse(client.data(), client.size());
        OPENSSL_cleanse(server.data(), server.size());
        clientSize = serverSize = 0;
    }
    void Keep(bool isClient, std::string_view hex) {
        auto& into = isClient ? client : server;
        auto& size = isClient ? clientSize : serverSize;
        size = 0;
        if (hex.size() % 2 != 0 || hex.size() / 2 > into.size()) return;
        auto nibble = [](char c) {
            return c >= '0' && c <= '9'   ? c - '0'
                   : c >= 'a' && c <= 'f' ? c - 'a' + 10
                   : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                          : -1;
        };
        for (std::size_t i = 0; i < hex.size(); i += 2) {
            int hi = nibble(hex[i]), lo = nibble(hex[i + 1]);
            if (hi < 0 || lo < 0) return;
            into[i / 2] = static_cast<std::uint8_t>(hi << 4 | lo);
        }
        size = hex.size() / 2;
    }
};

namespace {

// OpenSSL's key log, the one way it hands out a TLS 1.3 session's traffic secrets: the session's
// application secrets are kept (in memory only) for its record layer; the line is never stored.
void KeepTrafficSecret(const SSL* ssl, const char* line) {
    auto* secrets = static_cast<TlsEngine::Secrets*>(SSL_get_ex_data(ssl, SecretsIndex()));
    if (!secrets || !line) return;
    std::string_view text(line);
    auto label = text.substr(0, text.find(' '));
    bool client = label == "CLIENT_TRAFFIC_SECRET_0";
    if (!client && label != "SERVER_TRAFFIC_SECRET_0") return;
    auto hex = text.substr(std::min(text.size(), text.rfind(' ') + 1));
    secrets->Keep(client, hex);
}

SSL_CTX* NewContext(bool server) {
    ERR_clear_error();
    SSL_CTX* ctx = SSL_CTX_new(server ? TLS_server_method() : TLS_client_method());
    if (!ctx) throw std::runtime_error("cannot make a TLS context: " + QueuedTlsErrors());
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // Renegotiation lets a peer make the server redo its costly half of a handshake at will.
    SSL_CTX_set_options(ctx, SSL_OP_NO_RENEGOTIATION | SSL_OP_NO_COMPRESSION);
    // Not SSL_MODE_RELEASE_BUFFERS: it frees and allocates both record buffers around every record.
    // Idle connections give theirs back through ReleaseBuffers instead.
    SSL_CTX_clear_mode(ctx, SSL_MODE_RELEASE_BUFFERS);
    // No read-ahead while the handshake runs: a TLS 1.3 session's records move to its own record
    // layer then, and nothing of them may be left inside OpenSSL (a session whose records stay
    // with OpenSSL turns read-ahead on once established).
    SSL_CTX_set_read_ahead(ctx, 0);
    SSL_CTX_set_keylog_callback(ctx, KeepTrafficSecret);
    // Sessions are never resumed, so tickets would only cost the server a few records each.
    if (server) SSL_CTX_set_num_tickets(ctx, 0);
    return ctx;
}

// OpenSSL tells why a call failed from its thread's error queue, so the queue must be empty before
// the call; clearing it outright costs a tenth of a small record, so only a queue that holds
// something is cleared.
void ClearStaleErrors() {
    if (ERR_peek_error() != 0) ERR_clear_error();
}

using Channel = TlsEngine::Channel;

int ChannelWrite(BIO* bio, const char* data, std::size_t size, std::size_t* written) {
    auto* channel = static_cast<Channel*>(BIO_get_data(bio));
    channel->Append(std::span(reinterpret_cast<const std::uint8_t*>(data), size));
    *written = size;
    return 1;
}

int ChannelRead(BIO* bio, char* data, std::size_t size, std::size_t* read) {
    BIO_clear_retry_flags(bio);
    auto* channel = static_cast<Channel*>(BIO_get_data(bio));
    *read = channel->Take(std::span(reinterpret_cast<std::uint8_t*>(data), size));
    if (*read > 0) return 1;
    // Nothing yet means more is coming, not the end of the stream: the socket tells the end.
    BIO_set_retry_read(bio);
    return 0;
}

long ChannelCtrl(BIO* bio, int command, long, void*) {
    switch (command) {
        case BIO_CTRL_PENDING:
            return static_cast<long>(static_cast<Channel*>(BIO_get_data(bio))->size());
        case BIO_CTRL_FLUSH:
            return 1;  // written through at once
        default:
            return 0;  // as a memory buffer answers what it does not know (EOF, kernel TLS, ...)
    }
}

int ChannelCreate(BIO* bio) {
    BIO_set_init(bio, 1);
    return 1;
}

// Made once; null when OpenSSL could not make it.
BIO_METHOD* ChannelMethod() {
    static BIO_METHOD* method = [] {
        int index = BIO_get_new_index();
        BIO_METHOD* m = index < 0 ? nullptr : BIO_meth_new(index | BIO_TYPE_SOURCE_SINK, "session channel");
        if (m && (BIO_meth_set_write_ex(m, ChannelWrite) != 1 || BIO_meth_set_read_ex(m, ChannelRead) != 1 ||
                  BIO_meth_set_ctrl(m, ChannelCtrl) != 1 || BIO_meth_set_create(m, ChannelCreate) != 1)) {
            BIO_meth_free(m);
            m = nullptr;
        }
        return m;
    }();
    return method;
}

BIO* NewChannelBio(Channel& channel) {
    BIO_METHOD* method = ChannelMethod();
    BIO* bio = method ? BIO_new(method) : nullptr;
    if (bio) BIO_set_data(bio, &channel);
    return bio;
}

}  // namespace

std::shared_ptr<const TlsContext> TlsContext::Server(const std::string& certFile,
                                                     const std::string& keyFile) {
    SSL_CTX* ctx = NewContext(true);
    std::shared_ptr<const TlsContext> context(new TlsContext(ctx, true));
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1)
        throw std::runtime_error("cannot use the TLS certificate " + certFile + ": " + QueuedTlsErrors());
    if (SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1)
        throw std::runtime_error("cannot use the TLS key " + keyFile + ": " + QueuedTlsErrors());
    if (SSL_CTX_check_private_key(ctx) != 1)
        throw std::runtime_error("the TLS key " + keyFile + " does not match the certificate " + certFile +
                                 ": " + QueuedTlsErrors());
    return context;
}

std::shared_ptr<const TlsContext> TlsContext::Client(const std::string& caFile) {
    SSL_CTX* ctx = NewContext(false);
    std::shared_ptr<const TlsContext> context(new TlsContext(ctx, false));
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    if (!caFile.empty()) {
        if (SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr) != 1)
            throw std::runtime_error("cannot read the certificate authority " + caFile + ": " +
                                     QueuedTlsErrors());
    } else if (SSL_CTX_set_default_verify_paths(ctx) != 1) {
        throw std::runtime_error("cannot read the system's trusted certificates: " + QueuedTlsErrors());
    }
    return context;
}

TlsContext::~TlsContext() {
    SSL_CTX_free(ctx_);
}

void TlsEngine::Channel::Append(std::span<const std::uint8_t> data) {
    if (data.empty()) return;
    // What was read goes before the buffer grows: it holds at most what the session has yet to read.
    if (taken > 0) {
        bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(taken));
        taken = 0;
    }
    bytes.insert(bytes.end(), data.begin(), data.end());
}

std::size_t TlsEngine::Channel::Take(std::span<std::uint8_t> into) {
    std::size_t n = std::min(into.size(), size());
    if (n == 0) return 0;
    std::memcpy(into.data(), bytes.data() + taken, n);
    Skip(n);
    return n;
}

void TlsEngine::Channel::Skip(std::size_t n) {
    taken += std::min(n, size());
    if (taken == bytes.size()) {
        bytes.clear();  // keeps its memory for the next bytes
        taken = 0;
    }
}

TlsEngine::TlsEngine(const TlsContext& context, const std::string& host)
    : secrets_(std::make_unique<Secrets>()) {
    ERR_clear_error();
    ssl_ = SSL_new(context.native());
    if (ssl_) SSL_set_ex_data(ssl_, SecretsIndex(), secrets_.get());
    BIO* in = ssl_ ? NewChannelBio(fromPeer_) : nullptr;
    BIO* out = in ? NewChannelBio(toPeer_) : nullptr;
    if (!out) {
        BIO_free(in);
        SSL_free(ssl_);
        ssl_ = nullptr;
        failed_ = true;
        error_ = "cannot make a TLS session: " + QueuedTlsErrors();
        return;
    }
    SSL_set_bio(ssl_, in, out);
    if (context.server()) {
        SSL_set_accept_state(ssl_);
        return;
    }
    SSL_set_connect_state(ssl_);
    asio::error_code ec;
    asio::ip::make_address(host, ec);
    bool isIp = !ec;
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl_);
    X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
    bool checked = isIp ? X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1
                        : !host.empty() && X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1;
    if (!isIp && checked) SSL_set_tlsext_host_name(ssl_, host.c_str());
    if (!checked) {
        // Without a name to check, any certificate of a trusted authority would pass.
        failed_ = verifyFailed_ = true;
        error_ = "no server name to check the certificate against ('" + host + "')";
    }
}

TlsEngine::~TlsEngine() {
    SSL_free(ssl_);  // frees both buffers
}

bool TlsEngine::Fail(int result) {
    int code = SSL_get_error(ssl_, result);
    if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) return true;
    failed_ = true;
    long verify = SSL_get_verify_result(ssl_);
    if (verify != X509_V_OK) {
        verifyFailed_ = true;
        error_ =
            std::string("the server's certificate was refused: ") + X509_verify_cert_error_string(verify);
        ERR_clear_error();
    } else if (code == SSL_ERROR_ZERO_RETURN) {
        error_ = "the peer closed the secure link";
    } else if (code == SSL_ERROR_SYSCALL && ERR_peek_error() == 0) {
        error_ = "the secure link ended without a close";
    } else {
        error_ = QueuedTlsErrors();
    }
    return false;
}

bool TlsEngine::Handshake() {
    if (failed_) return false;
    if (established_) return true;
    ClearStaleErrors();
    int r = SSL_do_handshake(ssl_);
    if (r == 1) {
        established_ = true;
        TakeOverRecords();
        return true;
    }
    return Fail(r);
}

void TlsEngine::TakeOverRecords() {
    const bool server = SSL_is_server(ssl_) == 1;
    const SSL_CIPHER* cipher = SSL_get_current_cipher(ssl_);
    // Records the session read or wrote under the application keys would put the two layers'
    // record numbers apart: a server sends no tickets, and without read-ahead OpenSSL reads no
    // further than the handshake's last record.
    if (SSL_version(ssl_) == TLS1_3_VERSION && cipher && SSL_has_pending(ssl_) == 0 &&
        (!server || SSL_get_num_tickets(ssl_) == 0) && secrets_->clientSize > 0 && secrets_->serverSize > 0) {
        auto client = std::span(secrets_->client).first(secrets_->clientSize);
        auto serverSecret = std::span(secrets_->server).first(secrets_->serverSize);
        records_ = TlsRecordLayer::Make(SSL_CIPHER_get_protocol_id(cipher), server ? client : serverSecret,
                                        server ? serverSecret : client);
    }
    secrets_->Wipe();
    SSL_set_ex_data(ssl_, SecretsIndex(), nullptr);
    if (records_)
        SSL_free_buffers(ssl_);
    else
        SSL_set_read_ahead(ssl_, 1);  // one read of the input takes every record there
}

bool TlsEngine::Feed(std::span<const std::uint8_t> cipher, Bytes& plain) {
    if (!Absorb(cipher)) return false;
    if (!established_) return true;
    std::array<std::uint8_t, 16384> chunk;  // not cleared: Read fills what it returns
    while (std::size_t n = Read(chunk)) plain.insert(plain.end(), chunk.begin(), chunk.begin() + n);
    return !failed_;
}

bool TlsEngine::Absorb(std::span<const std::uint8_t> cipher) {
    if (failed_) return false;
    fromPeer_.Append(cipher);
    if (!established_ && !Handshake()) return false;
    return true;
}

bool TlsEngine::HasInput() const {
    if (records_) return !fromPeer_.empty() || !opened_.empty();
    return ssl_ && (!fromPeer_.empty() || SSL_has_pending(ssl_) == 1);
}

std::size_t TlsEngine::Read(std::span<std::uint8_t> out) {
    if (failed_ || !established_) return 0;
    if (records_) return ReadRecords(out);
    std::size_t got = 0;
    ClearStaleErrors();
    // Each SSL_read gives at most one record; one more call past the last would only learn that
    // nothing is left, at the cost of a whole record-layer round, so the input's level decides.
    while (got < out.size()) {
        int n = SSL_read(ssl_, out.data() + got,
                         static_cast<int>(std::min<std::size_t>(out.size() - got, 1 << 30)));
        if (n <= 0) {
            Fail(n);
            break;
        }
        got += static_cast<std::size_t>(n);
        if (!HasInput()) break;
    }
    return got;
}

std::size_t TlsEngine::ReadRecords(std::span<std::uint8_t> out) {
    std::size_t got = opened_.Take(out);
    while (got < out.size() && !fromPeer_.empty()) {
        auto input = std::span(fromPeer_.bytes).subspan(fromPeer_.taken);
        auto opened = records_->Open(input, toPeer_.bytes);
        if (opened.kind == TlsRecordLayer::Opened::Wait) break;
        if (opened.kind != TlsRecordLayer::Opened::Record) {
            failed_ = true;
            error_ = records_->error();
            break;
        }
        // Decrypted where it arrived: what does not fit waits for the next Read.
        std::size_t n = std::min(opened.data.size(), out.size() - got);
        if (n > 0) std::memcpy(out.data() + got, opened.data.data(), n);
        got += n;
        opened_.Append(opened.data.subspan(n));
        fromPeer_.Skip(opened.taken);
    }
    return got;
}

bool TlsEngine::Encrypt(std::span<const std::uint8_t> plain) {
    if (failed_ || !established_) return false;
    if (records_) {
        if (records_->Seal(plain, toPeer_.bytes)) return true;
        failed_ = true;
        error_ = records_->error();
        return false;
    }
    ClearStaleErrors();
    while (!plain.empty()) {
        int n = SSL_write(ssl_, plain.data(), static_cast<int>(std::min<std::size_t>(plain.size(), 1 << 30)));
        if (n <= 0) {
            Fail(n);
            // Memory buffers take everything; a write that waits is a failure here.
            failed_ = true;
            return false;
        }
        plain = plain.subspan(static_cast<std::size_t>(n));
    }
    return true;
}

Bytes TlsEngine::TakeOutput() {
    Bytes bytes;
    TakeOutput(bytes);
    return bytes;
}

void TlsEngine::TakeOutput(Bytes& into) {
    into.clear();
    // The output channel is only ever appended to and taken whole, so nothing of it was read.
    into.swap(toPeer_.bytes);
    toPeer_.taken = 0;
}

void TlsEngine::ReleaseBuffers() {
    if (ssl_ && !records_ && SSL_has_pending(ssl_) != 1) SSL_free_buffers(ssl_);
    for (Channel* c : {&fromPeer_, &toPeer_, &opened_})
        if (c->empty()) c->bytes = Bytes();
}

namespace {

struct PolicyState {
    std::mutex mutex;
    TlsClientPolicy policy;
    std::shared_ptr<const TlsContext> context;
};

PolicyState& Policy() {
    static PolicyState state;
    return state;
}

}  // namespace

void SetTlsClientPolicy(TlsClientPolicy policy) {
    auto& state = Policy();
    std::lock_guard lock(state.mutex);
    state.policy = std::move(policy);
    state.context.reset();
}

TlsClientPolicy GetTlsClientPolicy() {
    auto& state = Policy();
    std::lock_guard lock(state.mutex);
    return state.policy;
}

bool UsesTls(const std::string& address) {
    return GetTlsClientPolicy().always || !IsLoopbackAddress(address);
}

std::shared_ptr<const TlsContext> PolicyClientContext() {
    auto& state = Policy();
    std::lock_guard lock(state.mutex);
    // Reading the system's trust store takes a while: once per process, not per connection.
    if (!state.context) state.context = TlsContext::Client(state.policy.caFile);
    return state.context;
}

}  // namespace platform::rooms
