/*
 * Keeps the list of seats in play and works out which figure each one sits behind. SetScene stores
 * the four seats and figures of the scene, Init filters them into _players and _characters, and
 * SetupLocalData picks the local index. InitPlayer depends on the results of both, because it
 * turns the table so that the local seat gets the first enabled figure. The request and bot
 * queries then walk the enabled seats.
 */
#include "match/engine/PlayerManager.h"

#include <cmath>

#include "match/engine/BotController.h"
#include "match/engine/ISeatFigure.h"
#include "match/engine/NetTrucoPlayer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

namespace Varnel::Games {

using platform::engine::Log;

void PlayerManager::SetScene(std::array<NetTrucoPlayer*, 4> players, std::array<ISeatFigure*, 4> characters) {
    _allPlayers = players;
    _allCharacters = characters;
    for (auto* p : _allPlayers)
        if (p) p->SetPlayerManager(this);
}

NetTrucoPlayer* PlayerManager::LocalPlayer() const {
    // Covers the initial -1 as well as an index beyond the enabled seats, so the result is null
    // until the seats are set up.
    if (_localPlayerIndex < 0 || _localPlayerIndex >= static_cast<int>(_players.size())) return nullptr;
    return _players[static_cast<size_t>(_localPlayerIndex)];
}

GameTeam PlayerManager::LocalTeam() const {
    auto* local = LocalPlayer();
    return local ? local->Team : GameTeam::NONE;
}

void PlayerManager::SetupLocalData(GameTeam team, int teamIndex, int) {
    _localPlayerIndex = CalcIndex(team, teamIndex);
}

void PlayerManager::Init(int teamSize) {
    _players.clear();
    _characters.clear();
    for (int i = 0; i < 4; ++i) {
        // With one player per team only scene positions 0 and 2 stay, and they become entries 0
        // and 1 of _players. Later indexes therefore count enabled seats, not scene positions.
        bool enabled = i == 0 || i == 2 || teamSize > 1;
        auto* figure = _allCharacters[static_cast<size_t>(i)];
        auto* seat = _allPlayers[static_cast<size_t>(i)];
        if (figure) {
            figure->SetIndex(i);
            figure->SetVisible(enabled);
        }
        if (seat) seat->gameObject().SetActive(enabled);
        if (enabled && seat) {
            // Both lists grow together so that one index fits both; the figure stored here may be
            // null.
            _players.push_back(seat);
            _characters.push_back(figure);
        }
    }
}

void PlayerManager::TransferOwnership(GameTeam team, int slotIndex, int playerId) {
    int s = CalcIndex(team, slotIndex);
    if (s < 0 || s >= static_cast<int>(_players.size())) {
        Log::Error("no seat {} to hand over", s);
        return;
    }
    _players[static_cast<size_t>(s)]->TransferOwnership(playerId);
}

void PlayerManager::InitPlayer(GameTeam team, int slotIndex, int fakeBotID) {
    int s = CalcIndex(team, slotIndex);
    const int n = static_cast<int>(_players.size());
    if (s < 0 || s >= n || (team != GameTeam::TEAM_1 && team != GameTeam::TEAM_2)) {
        Log::Error("no seat for team {} index {}", static_cast<int>(team), slotIndex);
        return;
    }
    auto* seat = _players[static_cast<size_t>(s)];
    seat->Team = team;
    seat->SlotIndex = slotIndex;
    seat->fakeBotID = fakeBotID;
    double d = s - _localPlayerIndex;
    // A modulo that cannot go negative: with four seats and local index 3, seat 0 gives d = -3,
    // floor(-0.75) = -1, and so position 1.
    double pos = d - std::floor(d / n) * n;
    int p = static_cast<int>(std::clamp(pos, 0.0, static_cast<double>(n - 1)));
    seat->PossesCharacter(_characters[static_cast<size_t>(p)]);
    if (s == _localPlayerIndex) {
        seat->SetController(_uiController);
    } else {
        seat->SetController(seat->gameObject().GetOrAddComponent<BotController>());
    }
}

void PlayerManager::ClearPlayerRequests() {
    for (auto* p : _players) p->ClearRequests();
}

bool PlayerManager::CheckAllBots() const {
    int bots = 0;
    for (auto* p : _players)
        if (p->Character() && p->Character()->Data().IsBot) ++bots;
    // True when exactly one enabled seat is not a bot; a seat without a figure counts as not a
    // bot.
    return static_cast<int>(_players.size()) == bots + 1;
}

bool PlayerManager::HasBot() const {
    for (auto* p : _players)
        if (p->Character() && p->Character()->Data().IsBot) return true;
    return false;
}

}  // namespace Varnel::Games
