#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/backend/JsonStore.h"
#include "platform/backend/testing/PgServer.h"
#include "platform/engine/testing/TestWorld.h"

namespace platform::backend::testing {

// A fixture whose cases run on each record store (the parameter, "sqlite" or "postgresql"): a
// SQLite file in a temporary folder of the case's own, or a fresh database of the shared PostgreSQL
// server (skipped, saying why, where PostgreSQL cannot run). Instantiate it with EachStore() and
// StoreName(), so that the cases end in /sqlite and /postgresql. A fixture with a set-up of its own
// calls this one's first and returns when it skipped or failed.
class OnEachStore : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (GetParam() == "postgresql") {
            TRUCO_PG_DATABASE(url_);
        }
    }
    void TearDown() override {
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    bool onPostgres() const { return !url_.empty(); }
    // The database's connection string; empty on SQLite.
    const std::string& url() const { return url_; }
    // The case's temporary folder, made at the first call.
    const std::filesystem::path& dir() {
        if (dir_.empty()) dir_ = engine::testing::TestWorld::MakeTempDir();
        return dir_;
    }
    // The record store: the database, or the SQLite file `sqliteName` in the case's folder.
    StoreLocation Location(const std::string& sqliteName) {
        return onPostgres() ? StoreLocation::Postgres(url_) : StoreLocation(dir() / sqliteName);
    }

  private:
    std::string url_;
    std::filesystem::path dir_;
};

inline auto EachStore() {
    return ::testing::Values(std::string("sqlite"), std::string("postgresql"));
}

struct StoreName {
    std::string operator()(const ::testing::TestParamInfo<std::string>& info) const { return info.param; }
};

}  // namespace platform::backend::testing
