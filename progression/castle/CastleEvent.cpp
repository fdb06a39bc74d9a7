/*
 * Carries out the castle event's actions: paying the box, resetting the event and starting the
 * boss match. It keeps no state of its own: the wins and the collected mark live in the device's
 * prefs, which Collect checks and Replay clears. Payment passes through the reward service, and
 * the match through callbacks given to the room client.
 */
#include "progression/castle/CastleEvent.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "platform/engine/Enum.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/castle/CastleRules.h"
#include "progression/rewards/RewardService.h"
#include "table/results/ResultsTexts.h"

namespace CastleEvent {

bool Collect(RewardService& rewards, platform::engine::Prefs& prefs, std::function<void(bool ok)> committed) {
    auto* p = &prefs;
    // The first callback is true when the box must not be paid, either because it was collected or
    // because wins are still short; the second writes the mark. Both hold a pointer to the prefs,
    // not a copy.
    RewardSource source{
        kSourceKey,
        [p] { return CastleRules::Collected(*p) == 1 || CastleRules::Wins(*p) < CastleRules::kTotalToPlay; },
        [p] {
            p->SetInt(CastleRules::kCollectedKey, 1);
            p->Save();
        }};
    return rewards.Collect(
        source, [&] { rewards.AddItem(Itens::boxCoringa, 0, 1, 0); }, std::move(committed));
}

void Replay(platform::engine::Prefs& prefs) {
    // Both keys have to go: with the old mark left in place, Collect would refuse the next box.
    prefs.DeleteKey(CastleRules::kWinsKey);
    prefs.DeleteKey(CastleRules::kCollectedKey);
    prefs.Save();
}

// True means that going offline was requested, not that the room already exists.
bool PlayCastleEvent(Varnel::BaseNetworking::NetConnection* connection,
                     Varnel::BaseNetworking::NetMatchMaker* matchMaker, platform::engine::Prefs& prefs,
                     std::function<void()> gaveUp) {
    using namespace Varnel::Games;
    if (!connection || !matchMaker) {
        platform::engine::Log::Error("castle: no room client for the offline room");
        return false;
    }
    if (auto* profile = VNTools::Profile())
        if (auto* user = profile->User()) user->MainConfig.SetLevelSelected(::LevelSelected::levelBoss1);
    prefs.SetInt(ResultsTexts::kPlayGamePuzzle, 0);
    prefs.Save();
    if (auto* rules = VNTools::GameController()) {
        // Set before the connection is asked to go offline; the give-up callback below takes both
        // flags back.
        rules->SetPlayingMap(true);
        rules->castleEvent = true;
    }
    auto variant = TrucoMode::PAULISTA_SUJO;
    // A name that matches no mode falls back to PAULISTA_SUJO.
    if (auto* records = VNTools::Get<IPlayerRecords>())
        variant = platform::engine::EnumFromName<TrucoMode>(records->TrucoModeName()).value_or(variant);
    // The callbacks capture by value because they may run after this function has returned; the
    // connection and the matchmaker must still exist then.
    connection->ConnectOffline(
        [connection, matchMaker, variant] {
            // Player data goes in first, so the room is created with it already in place.
            NetPlayerExtensions::SetPlayerData(connection->client().localPlayer(), UserData::Local());
            matchMaker->CreateRoom(
                "Offline", TrucoRoom::CreateOptions(variant, GameMode::BOSS, TeamMode::X2, GameLevel::DUNGEON,
                                                    false, 0, 0, true, ""));
        },
        Varnel::BaseNetworking::NetConnection::kOfflineEntryLimit,
        [gaveUp = std::move(gaveUp)] {
            platform::engine::Log::Warning(
                "castle: the room client did not disconnect; the boss match waits");
            if (auto* rules = VNTools::GameController()) {
                rules->SetPlayingMap(false);
                rules->castleEvent = false;
            }
            if (gaveUp) gaveUp();
        });
    return true;
}

}  // namespace CastleEvent
