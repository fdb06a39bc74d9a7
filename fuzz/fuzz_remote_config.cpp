// The on-device remote configuration file: a file the game would set aside as damaged is never
// fetched, one it fetches is never called damaged, and after activation every scalar of the file
// reads back, while keys the file leaves out keep their defaults.
#include <cstdint>
#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "fuzz/FuzzCheck.h"
#include "fuzz/Quiet.h"
#include "platform/backend/Dispatcher.h"
#include "platform/backend/RemoteConfig.h"
#include "platform/engine/MainThreadQueue.h"

using namespace platform::backend;

namespace {
// The file of this process's runs, gone when the process ends.
struct TempFile {
    std::filesystem::path path = std::filesystem::temp_directory_path() /
                                 ("truco_fuzz_remote_config_" + std::to_string(getpid()) + ".json");
    ~TempFile() {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
};
}  // namespace

FUZZ_QUIET_LOG()

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TempFile temp;
    const auto& file = temp.path;
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::engine::MainThreadQueue queue;
    auto dispatcher = std::make_shared<Dispatcher>(queue);
    LocalRemoteConfig config(dispatcher, file, [] { return std::int64_t{1'700'000'000}; });
    config.SetDefaults({{"Banner_Menu", true}, {"Interstitial_MenuControl", 120}});

    auto fetch = config.Fetch(0);
    auto activate = config.Activate();
    while (queue.Drain() > 0) {
    }
    dispatcher->Close();
    FUZZ_CHECK(fetch.IsDone() && activate.IsDone());
    bool damaged = LocalRemoteConfig::IsDamaged(file);
    bool fetched = config.LastFetchStatus() == FetchStatus::Success;
    FUZZ_CHECK(fetched != damaged);  // the file is there: read, or set aside

    auto json = Json::parse(data, data + size, nullptr, false);
    if (!fetched) {
        FUZZ_CHECK(config.GetString("Banner_Menu") == "true");
        FUZZ_CHECK(config.GetString("Interstitial_MenuControl") == "120");
        return 0;
    }
    FUZZ_CHECK(json.is_object());
    for (auto& [key, value] : json.items()) {
        auto text = config.GetString(key);
        FUZZ_CHECK(text);
        if (value.is_string()) FUZZ_CHECK(*text == value.get<std::string>());
    }
    if (!json.contains("Banner_Menu")) FUZZ_CHECK(config.GetString("Banner_Menu") == "true");
    if (!json.contains("Interstitial_MenuControl"))
        FUZZ_CHECK(config.GetString("Interstitial_MenuControl") == "120");
    return 0;
}
