#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "framework/hub/IRemoteValues.h"
#include "platform/engine/Event.h"

namespace platform::backend {
class RemoteConfig;
}

// One fetched remote value, as text.
struct SingleRemoteEvent {
    SingleRemoteEvent(RemoteConfigEnum id, std::string text) : enumId(id), value(std::move(text)) {}
    RemoteConfigEnum enumId;
    std::string value;
};

// The remote switches and thresholds, fetched once by the start-up chain and read from then on.
class VNRemoteConfig : public HubService<IRemoteValues> {
  public:
    std::vector<SingleRemoteEvent> singleRemote;
    // Raised when the values are ready (true: at least one was read) and when a fetch failed (false).
    platform::engine::Event<bool> OnRemoteLoaded;
    bool remoteLoaded = false;

    void SetDefaults();
    void InitializeRemoteConfig();
    void FetchDataAsync();
    void LoadRemoteConfigs();
    void CompleteActions();
    std::optional<std::string> GetSingleEvent(RemoteConfigEnum auxEnum) const override;

    // The one reading of a value for every reader: "true"/"false" in any case, blanks around ignored;
    // a decimal 32-bit integer with blanks and a sign allowed. Anything else is false or 0.
    static bool ReadBool(const std::optional<std::string>& text);
    static int ReadInt(const std::optional<std::string>& text);
    // The key's value of the live hub's remote values, read the same way.
    static bool ReadBool(RemoteConfigEnum key);
    static int ReadInt(RemoteConfigEnum key);
    // A switch with its trophy threshold: the switch reads true and the points reach the threshold
    // (missing or unreadable: 0).
    static bool GateOpen(const IRemoteValues* remote, RemoteConfigEnum gate, RemoteConfigEnum threshold,
                         int trophyPoints);

    // Writes the project's values into a data folder that has no remote values file yet, or whose
    // file is damaged: that one is set aside first (engine::Paths::MoveAside), never overwritten.
    static void CopyProjectValues(const std::filesystem::path& dataDir);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    platform::backend::RemoteConfig& Service() const;
    void FetchComplete(int fetch);
    // Answers of an older fetch than the latest are dropped.
    int fetch_ = 0;
};
