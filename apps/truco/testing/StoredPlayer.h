#pragma once
#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace truco_testing {

// The leaves of the only player in a store file, by their path below Players/{uid}.
inline std::map<std::string, nlohmann::json> StoredPlayer(const std::filesystem::path& file) {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db,
                            "SELECT path, value FROM node WHERE path >= 'Players/' AND path < 'Players0'");
    std::map<std::string, nlohmann::json> leaves;
    std::string uid;
    while (query.executeStep()) {
        const std::string path = query.getColumn(0).getString().substr(std::string("Players/").size());
        const std::string owner = path.substr(0, path.find('/'));
        EXPECT_TRUE(uid.empty() || owner == uid) << "a second player in the store: " << owner;
        uid = owner;
        leaves[path.substr(owner.size() + 1)] = nlohmann::json::parse(query.getColumn(1).getString());
    }
    return leaves;
}

// How many players a store file holds a node for.
inline int PlayersStored(const std::filesystem::path& file) {
    SQLite::Database db(file.string(), SQLite::OPEN_READONLY);
    SQLite::Statement query(db, "SELECT path FROM node WHERE path >= 'Players/' AND path < 'Players0'");
    std::set<std::string> owners;
    while (query.executeStep()) {
        const std::string path = query.getColumn(0).getString().substr(std::string("Players/").size());
        owners.insert(path.substr(0, path.find('/')));
    }
    return static_cast<int>(owners.size());
}

// A counter's value; one a new player's node has no leaf for yet reads 0.
inline int IntAt(const std::map<std::string, nlohmann::json>& leaves, const std::string& path) {
    auto it = leaves.find(path);
    return it != leaves.end() && it->second.is_number_integer() ? it->second.get<int>() : 0;
}

}  // namespace truco_testing
