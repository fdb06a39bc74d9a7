/*
 * Decides from a location whether records live in PostgreSQL or SQLite and opens the matching
 * store, for writing or for reading only. A non-empty url is what selects PostgreSQL. Connection
 * strings meant for display go through MaskStorePassword first.
 */
#include "platform/backend/JsonStore.h"

#include "platform/backend/PgStore.h"
#include "platform/backend/SqliteStore.h"

namespace platform::backend {

StoreLocation StoreLocation::Postgres(std::string connection) {
    StoreLocation location;
    location.url = std::move(connection);
    return location;
}

std::string StoreLocation::Describe() const {
    return postgres() ? MaskStorePassword(url) : file.string();
}

bool IsPostgresUrl(const std::string& text) {
    // A search limited to position 0 is a prefix test; case matters.
    return text.rfind("postgresql://", 0) == 0 || text.rfind("postgres://", 0) == 0;
}

std::string MaskStorePassword(const std::string& url) {
    std::string out = url;
    // user:password@ in the authority.
    size_t scheme = out.find("://");
    if (scheme != std::string::npos) {
        size_t start = scheme + 3;
        size_t end = out.find_first_of("/?", start);
        if (end == std::string::npos) end = out.size();
        // The last '@' before the path is taken, so a password that itself contains '@' is masked
        // whole.
        size_t at = out.rfind('@', end);
        if (at != std::string::npos && at >= start) {
            size_t colon = out.find(':', start);
            // In "u@h:5432" the first colon follows the '@' and starts the port, so nothing is
            // replaced.
            if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // password=... among the parameters.
    for (size_t at = out.find("password="); at != std::string::npos; at = out.find("password=", at + 1)) {
        // Skips longer names that merely end in "password=", such as "sslpassword=".
        if (at > 0 && out[at - 1] != '?' && out[at - 1] != '&' && out[at - 1] != ' ') continue;
        size_t start = at + 9;
        size_t end = out.find_first_of("& ", start);
        if (end == std::string::npos) end = out.size();
        out.replace(start, end - start, "***");
    }
    return out;
}

std::unique_ptr<JsonStore> OpenJsonStore(const StoreLocation& location, bool durable) {
    if (location.postgres()) return std::make_unique<PgStore>(location.url, durable);
    return std::make_unique<SqliteStore>(location.file, durable);
}

std::unique_ptr<JsonStore> OpenJsonStoreReader(const StoreLocation& location) {
    // Durability is off because a reader commits nothing.
    if (location.postgres()) return std::make_unique<PgStore>(location.url, false, true);
    return SqliteStore::OpenReader(location.file);
}

}  // namespace platform::backend
