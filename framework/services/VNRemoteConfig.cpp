/*
 * Fetches the remote values, activates them and copies them into singleRemote, from which the
 * readers take them as text and parse them. InitializeRemoteConfig starts the path through
 * FetchDataAsync, FetchComplete, LoadRemoteConfigs and CompleteActions, which raises
 * OnRemoteLoaded; a failed fetch raises it with false. The remoteLoaded flag decides whether a
 * call fetches or answers from the stored list, and VNBackend clears it to force a new fetch.
 */
#include "framework/services/VNRemoteConfig.h"

#include <cctype>
#include <charconv>
#include <filesystem>

#include "platform/backend/Backend.h"
#include "platform/engine/Log.h"
#include "platform/engine/Paths.h"
#include "platform/engine/World.h"

using namespace platform;
using backend::FetchStatus;

namespace {
std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
    return text;
}
}  // namespace

// For example, " TRUE " trims to four letters and reads true, while "1" and "yes" fail the length
// test.
bool VNRemoteConfig::ReadBool(const std::optional<std::string>& text) {
    if (!text) return false;
    auto word = Trim(*text);
    if (word.size() != 4) return false;
    for (std::size_t i = 0; i < 4; ++i)
        if (std::tolower(static_cast<unsigned char>(word[i])) != "true"[i]) return false;
    return true;
}

int VNRemoteConfig::ReadInt(const std::optional<std::string>& text) {
    if (!text) return 0;
    auto digits = Trim(*text);
    // std::from_chars accepts a minus sign but no plus, so a plus is removed by hand. A digit must
    // follow it, which makes "+5" read 5 and "+-5" read 0.
    bool plus = !digits.empty() && digits.front() == '+';
    if (plus) digits.remove_prefix(1);
    if (digits.empty() || (plus && !std::isdigit(static_cast<unsigned char>(digits.front())))) return 0;
    int value = 0;
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The whole text has to be consumed: "12a" stops early and gives 0, and "3000000000" is out of
    // range for int and gives 0 too.
    return ec == std::errc() && ptr == digits.data() + digits.size() ? value : 0;
}

bool VNRemoteConfig::ReadBool(RemoteConfigEnum key) {
    auto* remote = VNTools::Get<IRemoteValues>();
    return ReadBool(remote ? remote->GetSingleEvent(key) : std::nullopt);
}

int VNRemoteConfig::ReadInt(RemoteConfigEnum key) {
    auto* remote = VNTools::Get<IRemoteValues>();
    return ReadInt(remote ? remote->GetSingleEvent(key) : std::nullopt);
}

bool VNRemoteConfig::GateOpen(const IRemoteValues* remote, RemoteConfigEnum gate, RemoteConfigEnum threshold,
                              int trophyPoints) {
    // With the gate "true" and a threshold of "50", 49 points keep it closed and 50 open it. A
    // missing threshold reads 0, so any count from 0 up passes.
    return remote && ReadBool(remote->GetSingleEvent(gate)) &&
           trophyPoints >= ReadInt(remote->GetSingleEvent(threshold));
}

backend::RemoteConfig& VNRemoteConfig::Service() const {
    return backend::Backend::Of(world()).remoteConfig();
}

void VNRemoteConfig::CopyProjectValues(const std::filesystem::path& dataDir) {
#ifdef TRUCO_DEFAULT_REMOTE_CONFIG
    auto target = dataDir / backend::LocalRemoteConfig::kFileName;
    std::error_code error;
    if (backend::LocalRemoteConfig::IsDamaged(target)) {
        auto aside = engine::Paths::MoveAside(target);
        // The damaged file stays where it is if it cannot be moved, and nothing is copied over it.
        if (!aside) return engine::Log::Warning("remote config: the damaged file cannot be set aside");
        engine::Log::Warning(
            "remote config: the damaged file was set aside as {}; the project's values are used",
            aside->filename().string());
    }
    // Stops as well when the existence check itself fails, since a file might be there.
    if (std::filesystem::exists(target, error) || error) return;
    // Written whole or not at all, so a stopped copy never looks like a damaged file.
    auto temporary = target;
    // The temporary file sits beside the target, so the rename stays within one folder.
    temporary += ".tmp";
    std::filesystem::create_directories(dataDir, error);
    std::filesystem::copy_file(TRUCO_DEFAULT_REMOTE_CONFIG, temporary,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!error) std::filesystem::rename(temporary, target, error);
    if (error) {
        engine::Log::Warning("remote config: cannot copy the project's values: {}", error.message());
        std::filesystem::remove(temporary, error);
    }
#else
    (void)dataDir;
#endif
}

void VNRemoteConfig::Awake() {
    HubService<IRemoteValues>::Awake();
    VNTools::Register<VNRemoteConfig>(this);
}

void VNRemoteConfig::OnDestroy() {
    VNTools::Unregister<VNRemoteConfig>(this);
    HubService<IRemoteValues>::OnDestroy();
}

void VNRemoteConfig::Start() {
    CopyProjectValues(world().persistentDataPath());
    SetDefaults();
    singleRemote.clear();
}

void VNRemoteConfig::SetDefaults() {
    Service().SetDefaults(
        {{"Banner_Menu", true}, {"Interstitial_BackToMenu", true}, {"Interstitial_RetryGame", true}});
}

void VNRemoteConfig::InitializeRemoteConfig() {
    // With values already loaded the event is raised inside this call, so a caller must be ready
    // for the answer before calling.
    if (!remoteLoaded)
        FetchDataAsync();
    else
        OnRemoteLoaded.Invoke(!singleRemote.empty());
}

void VNRemoteConfig::FetchDataAsync() {
    // Each fetch gets its own number. If fetch 1 answers after fetch 2 has started, 1 no longer
    // equals fetch_ and the answer is dropped.
    int fetch = ++fetch_;
    engine::Ref<VNRemoteConfig> self(this);
    Service().Fetch(0).ContinueWith([self, fetch](const auto&) {
        if (auto* me = self.Get()) me->FetchComplete(fetch);
    });
}

void VNRemoteConfig::FetchComplete(int fetch) {
    if (fetch != fetch_) return;
    if (Service().LastFetchStatus() != FetchStatus::Success) {
        engine::Log::Warning("remote config: the fetch failed");
        OnRemoteLoaded.Invoke(false);
        return;
    }
    // The keys are read once the fetched values are the active ones.
    engine::Ref<VNRemoteConfig> self(this);
    Service().Activate().ContinueWith([self, fetch](const auto&) {
        auto* me = self.Get();
        // Checked again because a newer fetch may have started while the activation was running.
        if (!me || fetch != me->fetch_) return;
        me->LoadRemoteConfigs();
    });
}

void VNRemoteConfig::LoadRemoteConfigs() {
    singleRemote.clear();
    for (auto key : engine::EnumValues<RemoteConfigEnum>()) {
        // Enum entries at zero or below are not looked up as remote keys.
        if (static_cast<int>(key) <= 0) continue;
        auto text = Service().GetString(std::string(engine::EnumName(key)));
        // A key without a value is left out of the list, so GetSingleEvent returns nullopt for it
        // rather than an empty text.
        if (!text) continue;
        singleRemote.emplace_back(key, *text);
    }
    CompleteActions();
}

void VNRemoteConfig::CompleteActions() {
    if (remoteLoaded) return;
    // Set before the event is raised, because a listener may clear it in its handler, as VNBackend
    // does on an empty result. Set afterwards, it would undo that and block the next fetch.
    remoteLoaded = true;
    OnRemoteLoaded.Invoke(!singleRemote.empty());
}

// Searches the list in order; nullopt covers both an unknown key and values that have not been
// loaded yet.
std::optional<std::string> VNRemoteConfig::GetSingleEvent(RemoteConfigEnum auxEnum) const {
    for (const auto& entry : singleRemote)
        if (entry.enumId == auxEnum) return entry.value;
    return std::nullopt;
}
