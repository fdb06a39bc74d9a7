// The catalogue loader with one of its files replaced by hostile text: a bad file costs only its own
// kind (every error names it, every other kind loads as shipped), and each record that serves is
// the one its key finds.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "fuzz/Quiet.h"
#include "playerdata/catalogue/CatalogueLoader.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kFiles[] = {"currencies.json", "itens.json",       "players.json",    "badges.json",
                                  "gamemodes.json",  "avatars.json",     "trucomodes.json", "gamelevels.json",
                                  "frontdecks.json", "backdecks.json",   "gradients.json",  "voices.json",
                                  "rarities.json",   "achievements.json"};

template <class Service>
int KeysFindTheirRecords(const Service& service) {
    for (const auto& record : service.records()) {
        typename Service::Key key = record.Key();
        std::remove_cvref_t<decltype(record)> found;
        FUZZ_CHECK(service.TryGet(key, found));
        FUZZ_CHECK(found.Key() == key);
    }
    return service.GetCount();
}

// The record count of every kind, in the order of kFiles.
std::vector<int> Counts(const Catalogue& c) {
    return {KeysFindTheirRecords(c.currencies),       KeysFindTheirRecords(c.itens),
            KeysFindTheirRecords(c.players),          KeysFindTheirRecords(c.badges),
            KeysFindTheirRecords(c.gameMode),         KeysFindTheirRecords(c.avatarImages),
            KeysFindTheirRecords(c.trucoMode),        KeysFindTheirRecords(c.gameLevel),
            KeysFindTheirRecords(c.frontDeckService), KeysFindTheirRecords(c.backDeckService),
            KeysFindTheirRecords(c.gradientNames),    static_cast<int>(c.truqueiroVoices.profiles().size()),
            KeysFindTheirRecords(c.rarity),           KeysFindTheirRecords(c.achievementServices)};
}

struct Folder {
    fs::path dir;
    std::vector<int> shipped;
    Folder() {
        dir = fs::temp_directory_path() / ("truco_fuzz_catalogue_" + std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (auto* name : kFiles) fs::copy_file(fs::path(TRUCO_CATALOGUE_DIR) / name, dir / name);
        auto result = CatalogueLoader::Load(dir);
        FUZZ_CHECK(result.ok());
        shipped = Counts(result.catalogue);
    }
    ~Folder() { fs::remove_all(dir); }
};
}  // namespace

FUZZ_QUIET_LOG()

// The first byte picks the file; the rest is its text.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static Folder folder;
    auto pick = data[0] % std::size(kFiles);
    const std::string name = kFiles[pick];
    {
        std::ofstream out(folder.dir / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    }
    auto result = CatalogueLoader::Load(folder.dir);
    fs::copy_file(fs::path(TRUCO_CATALOGUE_DIR) / name, folder.dir / name,
                  fs::copy_options::overwrite_existing);

    for (auto& error : result.errors) FUZZ_CHECK(error.rfind(name, 0) == 0);
    for (auto& warning : result.warnings) FUZZ_CHECK(warning.rfind(name, 0) == 0);
    auto counts = Counts(result.catalogue);
    for (std::size_t i = 0; i < counts.size(); ++i)
        if (i != pick) FUZZ_CHECK(counts[i] == folder.shipped[i]);
    return 0;
}
