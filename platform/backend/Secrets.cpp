/*
 * Wraps libsodium for hashing passwords and for drawing, digesting and comparing tokens. The
 * PasswordHasher constructor and the functions that draw or digest bytes pass through EnsureSodium
 * first, so callers need no start-up call of their own. The hasher keeps just its two cost limits,
 * fixed at construction, and Verify reads the cost from the hash text instead.
 */
#include "platform/backend/Secrets.h"

#include <sodium.h>

#include <stdexcept>
#include <vector>

namespace platform::backend {
namespace {
// The static is set once, even when threads race here. A failed result is kept too, so later calls
// throw again.
void EnsureSodium() {
    static const int ready = sodium_init();
    if (ready < 0) throw std::runtime_error("libsodium failed to initialise");
}

std::string ToHex(const unsigned char* data, size_t size) {
    // sodium_bin2hex also writes a terminating NUL: 16 bytes need 33 characters, and pop_back
    // leaves 32.
    std::string out(size * 2 + 1, '\0');
    sodium_bin2hex(out.data(), out.size(), data, size);
    out.pop_back();
    return out;
}
}  // namespace

PasswordHasher::PasswordHasher(Strength strength) {
    EnsureSodium();
    if (strength == Strength::Minimal) {
        opsLimit_ = crypto_pwhash_OPSLIMIT_MIN;
        memLimit_ = crypto_pwhash_MEMLIMIT_MIN;
    } else {
        opsLimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        memLimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    }
}

std::string PasswordHasher::Hash(const std::string& password) const {
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return "";
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, const std::string& password) const {
    // Hash returns "" on failure, so such a stored hash matches no password.
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES) return false;
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

namespace secrets {

std::string RandomHex(size_t bytes) {
    EnsureSodium();
    std::vector<unsigned char> buf(bytes);
    randombytes_buf(buf.data(), buf.size());
    std::string out = ToHex(buf.data(), buf.size());
    sodium_memzero(buf.data(), buf.size());
    return out;
}

std::string RandomAlphanumeric(size_t length) {
    EnsureSodium();
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string out(length, '\0');
    // sizeof counts the closing NUL, hence the minus one: indices run from 0 to 61.
    for (auto& c : out) c = kAlphabet[randombytes_uniform(sizeof(kAlphabet) - 1)];
    return out;
}

std::string TokenHash(const std::string& token) {
    EnsureSodium();
    unsigned char out[crypto_generichash_BYTES];
    crypto_generichash(out, sizeof out, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    return ToHex(out, sizeof out);
}

bool Equal(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace secrets
}  // namespace platform::backend
