#pragma once
#include <functional>
#include <memory>
#include <string>

#include "framework/hub/ILogin.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/engine/Component.h"
#include "playerdata/signin/PlayerNodeReader.h"
#include "playerdata/signin/SignInServices.h"

// The sign-in flow of the hub: one read of the player's node into the profile, the repair of
// damaged game-utility entries, the creation of a new player, and the local fallback profile.
class VNLogin : public platform::engine::Component, public ILogin {
  public:
    static constexpr int kMaxDraws = 20;
    static constexpr int kMinNumber = 10'000'000;
    static constexpr int kMaxNumber = 99'999'999;  // never drawn
    static constexpr std::size_t kNewPlayerChildren = 4;

    void SetServices(SignInServices services) { services_ = std::move(services); }

    void Awake() override;
    void Start() override;
    // On quit in the menu, the match or the developer scene, the player shows as offline.
    void OnDestroy() override;

    // A second call while a read runs is ignored.
    void LoadUser() override;
    void GetUserData(const std::string& uid, std::function<void(CallbackGetUserDataMessage&)> completion);
    void OnGetUserDataComplete(CallbackGetUserDataMessage& message);
    void LoadScene();

    void WriteNewID();
    void WriteNewUser(const std::string& number);

    // The in-memory profile for a player without records; GAME goes on to the offline tutorial
    // room (through the offline starter), MENU to the new-player creation.
    void CreateFakeData(TrucoScene scene);
    // The app root's room client, for the offline tutorial room and the local player's data.
    void SetNetwork(Varnel::BaseNetworking::NetConnection* connection,
                    Varnel::BaseNetworking::NetMatchMaker* matchMaker) {
        connection_ = connection;
        matchMaker_ = matchMaker;
    }
    Varnel::BaseNetworking::NetMatchMaker* MatchMaker() const { return matchMaker_; }
    // Disconnects, waits until disconnected, goes offline and joins the offline tutorial room.
    void ConnectAndPlayOffline();
    void JoinOffline();
    // The newcomer's local copies back to their defaults, and the local player's data with them.
    void ResetPlayerLocal();
    // A creation that ended without a player (the login screen hides its overlay).
    std::function<void()> onCreationFailed;

    bool loading() const { return loading_; }
    int draws() const { return draws_; }

  private:
    platform::engine::Routine CheckUniqueID(std::string number);
    // Before writing: an account that already has a player is loaded instead.
    void Draw();
    void AfterRefusedCreation(const std::string& number);
    void CreationFailed();
    void ReadNode(const std::string& uid, bool repairAllowed);
    void CompleteRead(const std::string& uid, const platform::backend::Snapshot& node, bool repairAllowed);
    void FixSeasonTwo(const std::string& uid, CallbackGetUserDataMessage& message);
    void SendRepair(const std::string& uid, const PlayerNodeReader::Repair& repair);
    void Finish(CallbackGetUserDataMessage& message);
    std::string CurrentUid() const;
    std::int64_t NowTicks() const;

    SignInServices services_;
    Varnel::BaseNetworking::NetConnection* connection_ = nullptr;
    Varnel::BaseNetworking::NetMatchMaker* matchMaker_ = nullptr;
    std::function<void(CallbackGetUserDataMessage&)> completion_;
    bool loading_ = false;
    bool creating_ = false;
    int draws_ = 0;
    int _waToDeleteSeasonPathSavedWrong = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
