// DbPath and the tree's access and content rules over random updates on a store with players in it:
// a path that parses prints as one that parses the same, a refused write leaves the store as it was,
// and no write of a player ever reaches another player's node or an existing player-number entry.
#include <cstdint>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "fuzz/Quiet.h"
#include "platform/backend/AccessRules.h"
#include "platform/backend/DatabaseCore.h"
#include "platform/backend/DbPath.h"

using namespace platform::backend;

namespace {
const Json kSeed = Json::parse(R"({
  "Players": {
    "alice": {"User": {"AccountUid": "alice", "NickName": "Alice", "Level": 3, "NumberID": "12345678",
                       "TrophyRoadData": {"Points": 40}},
              "Currencies": {"Coins": 100}, "Violations": {"Count": 1}},
    "bob": {"User": {"AccountUid": "bob", "NickName": "Bob", "Level": 9}, "Currencies": {"Coins": 7}}
  },
  "PlayersID": {"12345678": {"AccountUid": "alice", "NumberID": 12345678}},
  "Ranking": {"Weekly": {"bob": {"AccountUid": "bob", "Points": 3}}}
})");

struct Store {
    std::filesystem::path dir;
    std::unique_ptr<DatabaseCore> core;
    Store() {
        dir = std::filesystem::temp_directory_path() / ("truco_fuzz_rules_" + std::to_string(getpid()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        core = std::make_unique<DatabaseCore>(dir / "db.sqlite");
        core->SetPlayerLeafQuota(64);
        FUZZ_CHECK(core->Open());
        Reset();
    }
    ~Store() {
        core.reset();
        std::filesystem::remove_all(dir);
    }
    void Reset() { FUZZ_CHECK(!core->Apply(Identity::Operator(), {DbWrite{DbPath(), kSeed}})); }
    Json Tree() {
        std::string error;
        auto snapshot = core->Get(Identity::Operator(), QuerySpec{}, &error);
        FUZZ_CHECK(snapshot);
        return snapshot->Value();
    }
};

void PathRoundTrip(const std::string& text) {
    auto path = DbPath::Parse(text);
    if (!path) return;
    FUZZ_CHECK(path->Depth() <= DbPath::kMaxDepth);
    for (auto& segment : path->Segments()) FUZZ_CHECK(DbPath::IsValidKey(segment));
    auto again = DbPath::Parse(path->ToString());
    FUZZ_CHECK(again && *again == *path);
    if (!path->IsRoot()) FUZZ_CHECK(path->Parent().IsAncestorOrSelf(*path));
}

// The store drops empty objects; so does the comparison.
void Prune(Json& node) {
    if (!node.is_object()) return;
    for (auto it = node.begin(); it != node.end();) {
        Prune(*it);
        if (it->is_null() || (it->is_object() && it->empty()))
            it = node.erase(it);
        else
            ++it;
    }
}

// The tree without what the writer may change: its own node but its violations, its ranking
// entries and player-number entries not there before.
Json NotOwned(Json tree, const std::string& uid, const Json& numbersBefore) {
    if (!tree.is_object()) return tree;
    if (auto players = tree.find("Players"); players != tree.end() && players->is_object())
        if (auto own = players->find(uid); own != players->end() && own->is_object()) {
            Json violations = own->value("Violations", Json());
            *own = Json::object();
            if (!violations.is_null()) (*own)["Violations"] = violations;
        }
    if (auto ranking = tree.find("Ranking"); ranking != tree.end() && ranking->is_object())
        for (auto& period : *ranking)
            if (period.is_object()) period.erase(uid);
    if (auto numbers = tree.find("PlayersID"); numbers != tree.end() && numbers->is_object())
        for (auto it = numbers->begin(); it != numbers->end();)
            it = numbersBefore.is_object() && numbersBefore.contains(it.key()) ? std::next(it)
                                                                               : numbers->erase(it);
    Prune(tree);
    return tree.is_object() && tree.empty() ? Json() : tree;  // an empty tree is no tree
}
}  // namespace

FUZZ_QUIET_LOG()

// The first byte picks who writes (alice, bob, nobody) and whether the input brings the store's tree
// ({"tree": {...}, "update": {...}}) or is the update alone, a JSON object of paths to values.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Store store;
    const Identity who[] = {Identity::Account("alice"), Identity::Account("bob"), Identity::Nobody()};
    const Identity& writer = who[data[0] % 3];
    bool bringsTree = data[0] / 3 % 2 == 1;
    auto input = Json::parse(data + 1, data + size, nullptr, false);
    if (input.is_discarded() || !input.is_object()) {
        PathRoundTrip(std::string(data + 1, data + size));
        return 0;
    }
    Json update = input;
    if (bringsTree) {
        if (!input.contains("update") || !input["update"].is_object()) return 0;
        update = input["update"];
        // A tree the store refuses (a float, an array, a bad key) is no tree to start from.
        if (store.core->Apply(Identity::Operator(), {DbWrite{DbPath(), input.value("tree", Json())}}))
            return 0;
    }
    UpdateMap values;
    for (auto& [key, value] : update.items()) {
        PathRoundTrip(key);
        values.emplace_back(key, value);
    }
    std::vector<DbWrite> writes;
    if (DatabaseCore::PrepareUpdate(QuerySpec{}, values, writes)) {
        if (bringsTree) store.Reset();
        return 0;
    }

    bool pathsAllowed = !AccessRules::CheckWritePaths(writer, writes);
    if (pathsAllowed) {
        FUZZ_CHECK(!writer.uid.empty());
        for (auto& w : writes) {
            auto& s = w.path.Segments();
            FUZZ_CHECK(!s.empty());
            if (s[0] == "Players") FUZZ_CHECK(s.size() >= 3 && s[1] == writer.uid && s[2] != "Violations");
            if (s[0] == "Ranking") FUZZ_CHECK(s.size() >= 3 && s[2] == writer.uid);
        }
    }

    auto before = store.Tree();
    auto refused = store.core->Apply(writer, writes);
    auto after = store.Tree();
    if (refused) {
        FUZZ_CHECK(after == before);
    } else {
        FUZZ_CHECK(pathsAllowed || after == before);  // an update of no paths has nothing to refuse
        // What is not the writer's stays as it was.
        auto numbers = before.is_object() ? before.value("PlayersID", Json()) : Json();
        FUZZ_CHECK(NotOwned(after, writer.uid, numbers) == NotOwned(before, writer.uid, numbers));
    }
    if (bringsTree || !refused) store.Reset();
    return 0;
}
