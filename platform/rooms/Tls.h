#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/rooms/Value.h"

struct ssl_ctx_st;
struct ssl_st;

namespace platform::rooms {

class TlsRecordLayer;

// What the player reads when a secure link to a server cannot be made.
inline constexpr const char* kSecureLinkFailedText =
    "Não foi possível estabelecer uma conexão segura com o servidor.";

// An OpenSSL context, TLS 1.2 at least: the server's (its certificate and key) or the client's
// (what it trusts). Shared by every connection made with it.
class TlsContext {
  public:
    // Throws std::runtime_error naming the file and OpenSSL's reason.
    static std::shared_ptr<const TlsContext> Server(const std::string& certFile, const std::string& keyFile);
    // caFile empty: the system's trust store. Throws std::runtime_error when it cannot be read.
    static std::shared_ptr<const TlsContext> Client(const std::string& caFile);

    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    bool server() const { return server_; }
    ssl_ctx_st* native() const { return ctx_; }

  private:
    TlsContext(ssl_ctx_st* ctx, bool server) : ctx_(ctx), server_(server) {}
    ssl_ctx_st* ctx_;
    bool server_;
};

// One TLS session over memory buffers: ciphertext in and out as bytes, so the session does not
// belong to a socket or a thread and moves with its connection. The client checks the server's
// certificate against its context's trust and `host` (a name or an IP address).
class TlsEngine {
  public:
    TlsEngine(const TlsContext& context, const std::string& host = {});
    ~TlsEngine();
    TlsEngine(const TlsEngine&) = delete;
    TlsEngine& operator=(const TlsEngine&) = delete;

    // Steps the handshake with what has arrived (the client's first call makes its hello);
    // false once it has failed.
    bool Handshake();
    bool established() const { return established_; }
    // Ciphertext from the peer; the plaintext it carries is appended to `plain`. False when the
    // session failed or the peer closed it.
    bool Feed(std::span<const std::uint8_t> cipher, Bytes& plain);
    // The same in two steps, so plaintext lands straight in a reader's buffer: Absorb takes the
    // ciphertext (and steps the handshake), Read decrypts into `out` as much as is there and fits,
    // leaving the rest in the session for the next Read. Read's 0 with failed() false: a record is
    // not yet whole.
    bool Absorb(std::span<const std::uint8_t> cipher);
    std::size_t Read(std::span<std::uint8_t> out);
    // Whether received ciphertext or decrypted plaintext waits for a Read.
    bool HasInput() const;
    bool failed() const { return failed_; }
    // Plaintext to send, once established; its records go to the output.
    bool Encrypt(std::span<const std::uint8_t> plain);
    // The ciphertext to send now, in order (handshake messages, records, alerts).
    bool HasOutput() const { return !toPeer_.empty(); }
    Bytes TakeOutput();
    // The same into `into` (replacing what it held); the memory `into` had takes the next output,
    // so buffers go round without a copy.
    void TakeOutput(Bytes& into);
    // Gives the session's record buffers (and its ciphertext buffers) back unless bytes wait in
    // them; the next record takes new ones. A server calls it now and then for idle connections.
    void ReleaseBuffers();

    // Whether the session's records are sealed and opened by its own record layer (a TLS 1.3
    // session, once established) rather than by OpenSSL.
    bool ownRecords() const { return records_ != nullptr; }

    // Why it failed; verifyFailed() when it was the peer's certificate.
    const std::string& error() const { return error_; }
    bool verifyFailed() const { return verifyFailed_; }

    // Ciphertext between the session and the socket, read from the front. OpenSSL reads and writes
    // these directly through the session's own BIO (a memory BIO costs a copy and its bookkeeping
    // per record); public for that BIO's callbacks.
    struct Channel {
        Bytes bytes;
        std::size_t taken = 0;
        bool empty() const { return taken == bytes.size(); }
        std::size_t size() const { return bytes.size() - taken; }
        void Append(std::span<const std::uint8_t> data);
        std::size_t Take(std::span<std::uint8_t> into);
        void Skip(std::size_t n);
    };
    // The traffic secrets OpenSSL reports during the handshake; public for its callback.
    struct Secrets;

  private:
    bool Fail(int result);
    // Once established: the records go to a TlsRecordLayer when it can take them (TLS 1.3, one of
    // its suites, nothing of the peer's read ahead), else they stay with OpenSSL.
    void TakeOverRecords();
    std::size_t ReadRecords(std::span<std::uint8_t> out);

    ssl_st* ssl_ = nullptr;
    std::unique_ptr<Secrets> secrets_;
    std::unique_ptr<TlsRecordLayer> records_;
    Channel fromPeer_, toPeer_;
    Channel opened_;  // the record layer's plaintext that a Read had no room for
    bool established_ = false;
    bool failed_ = false;
    bool verifyFailed_ = false;
    std::string error_;
};

// How this process's clients (the room client and the backend client) reach a server: over TLS
// when it is not on loopback, and always with `always` (the game's --tls). The server's
// certificate is checked against `caFile`, or the system's trust store when it is empty.
struct TlsClientPolicy {
    bool always = false;
    std::string caFile;
};
// Set once at start, before any link opens.
void SetTlsClientPolicy(TlsClientPolicy policy);
TlsClientPolicy GetTlsClientPolicy();
// Whether a link to `address` ("host:port") is made over TLS under the policy.
bool UsesTls(const std::string& address);
// The client context of the policy, made once; throws std::runtime_error when its CA cannot be read.
std::shared_ptr<const TlsContext> PolicyClientContext();

}  // namespace platform::rooms
