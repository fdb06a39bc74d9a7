#pragma once
#include <SQLiteCpp/Database.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include "platform/engine/Enum.h"

namespace platform::backend {

// Why a store could not be opened. Damaged: the file (or what stands in its place) can never be
// read as a store, and only setting it aside helps. Unavailable: anything else (locked by another
// connection, not readable for the moment, no folder for it), which may pass, so it is tried again
// and never replaced.
VN_ENUM(StoreFault, std::int32_t, None = 0, Damaged = 1, Unavailable = 2)

class StoreOpenError : public std::runtime_error {
  public:
    StoreOpenError(StoreFault fault, const std::string& what) : std::runtime_error(what), fault_(fault) {}
    StoreFault fault() const { return fault_; }

  private:
    StoreFault fault_;
};

// The SQLite file of a store, opened for reading and writing (created when missing) and checked
// before use: SQLite's integrity check reads it whole, and a write lock taken and given back at once
// shows that no other connection holds the store. `setup` (tables, statements) runs on the checked
// file. Throws StoreOpenError, telling a damaged file from one that is only unavailable now.
std::unique_ptr<SQLite::Database> OpenStoreFile(const std::filesystem::path& file,
                                                const std::function<void(SQLite::Database&)>& setup);

// The fault a SQLite error code stands for.
StoreFault StoreFaultOf(int sqliteCode);

// Sets a damaged store aside with its journal files (see engine::Paths::MoveAside), so a new one
// can start in its place; the new path, or nullopt when anything of it is still in the way.
std::optional<std::filesystem::path> MoveStoreAside(const std::filesystem::path& file);

}  // namespace platform::backend
