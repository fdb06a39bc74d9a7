#pragma once
#include <string>

namespace platform::backend {

// Password hashes (argon2id, salted, parameters inside the hash text) and random tokens, through
// libsodium. Thread-safe.
class PasswordHasher {
  public:
    enum class Strength { Interactive, Minimal /* tests only */ };
    explicit PasswordHasher(Strength strength = Strength::Interactive);
    virtual ~PasswordHasher() = default;

    // "" when hashing failed (out of memory).
    virtual std::string Hash(const std::string& password) const;
    virtual bool Verify(const std::string& hash, const std::string& password) const;

  private:
    unsigned long long opsLimit_;
    size_t memLimit_;
};

namespace secrets {
// `bytes` random bytes from the system's CSPRNG, as lower-case hex.
std::string RandomHex(size_t bytes);
// `length` characters of [A-Za-z0-9], uniformly from the CSPRNG.
std::string RandomAlphanumeric(size_t length);
// A hash of a high-entropy token, so that stored session records cannot be replayed.
std::string TokenHash(const std::string& token);
// Compares in time independent of where the texts differ.
bool Equal(const std::string& a, const std::string& b);
}  // namespace secrets

}  // namespace platform::backend
