/*
 * Turns a listed room into what a browser row shows: two functions read its properties into plain
 * views, and the components copy those onto labels, pictures and seat slots. Setup runs again each
 * time the recycled row gets another item, so it has to overwrite what the previous room left. The
 * join button is wired once in Awake and reads the row's index at the press, which is how one
 * handler serves every room the row shows.
 */
#include "menus/RoomListItem.h"

#include <algorithm>

#include "match/net/TrucoRoom.h"
#include "menus/LobbyRules.h"
#include "menus/LobbyTexts.h"
#include "menus/QuickMatchRules.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/Catalogue.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "table/waiting/PlayersSlotManager.h"

namespace T = LobbyTexts;
using platform::rooms::RoomInfo;
using Varnel::Games::PlayerLobbyStatus;
using Varnel::Games::TrucoRoom;

RoomRowView MakeRoomRowView(const RoomInfo& room) {
    const auto& p = room.customProperties;
    RoomRowView view;
    view.id = std::string(T::kRoomId) + LobbyRules::ShownText(room.name);
    view.variant = std::string(LobbyRules::TrucoModeText(TrucoRoom::GetTrucoMode(p)));
    const auto betType = TrucoRoom::GetBetType(p);
    view.staked = betType != LobbyRules::kNoStake;
    // Built even without a stake, since Setup hides the panel in that case. A value of 250 with
    // kBeans reads "250 " plus the beans text; any other type reads as coins.
    view.bet = std::to_string(TrucoRoom::GetBetValue(p)) + " " +
               std::string(betType == LobbyRules::kBeans ? T::kBeans : T::kCoins);
    // Depends on the order of the enum: PLAYING comes after COUTNDOWN and counts as running, while
    // the countdown itself does not.
    view.gameRunning = TrucoRoom::GetGameStatus(p) > PlayerLobbyStatus::COUTNDOWN;
    // A seat table only when the room lists one: a missing one is a room nobody sits in yet.
    if (p.contains(TrucoRoom::PLAYERS)) view.seats = TrucoRoom::GetPlayers(p);
    // Rows hold the slots of one or two players a side; anything else is a damaged room.
    view.teamSize = std::clamp<std::int32_t>(TrucoRoom::GetTeamSize(p), 1, 2);
    view.joinable = !LobbyRules::IsFull(room);
    return view;
}

RoomSummaryView MakeRoomSummary(const RoomInfo& room) {
    const auto& p = room.customProperties;
    const auto mode = TrucoRoom::GetGameMode(p);
    const auto variant = TrucoRoom::GetTrucoMode(p);
    const auto level = TrucoRoom::GetGameLevel(p);
    RoomSummaryView view;
    view.versus = quickmatch::VersusText(TrucoRoom::GetTeamSize(p));
    view.gameMode = std::string(LobbyRules::GameModeText(mode));
    view.trucoMode = std::string(LobbyRules::TrucoModeText(variant));
    // The texts set above are the fallback for a missing catalogue or entry. The table's name and
    // the three pictures have none and stay empty.
    if (const auto* catalogue = TrophyRoadView::Definitions()) {
        GameModeData modeData;
        if (catalogue->gameMode.TryGet(mode, modeData)) {
            view.gameMode = modeData.Name;
            view.gameModeSprite = modeData.Sprite;
        }
        TrucoModeData variantData;
        if (catalogue->trucoMode.TryGet(variant, variantData)) {
            view.trucoMode = variantData.Name;
            view.trucoModeSprite = variantData.Sprite;
        }
        GameLevelData levelData;
        if (catalogue->gameLevel.TryGet(level, levelData)) {
            view.map = levelData.Name;
            view.mapIcon = levelData.SpriteSubIcon;
        }
    }
    return view;
}

namespace {

// Tolerates an unset label, and leaves one alone that already shows the text, as happens often
// when a row is set up again for the same room.
void SetText(const platform::engine::Ref<platform::ui::Label>& label, const std::string& text) {
    if (auto* l = label.Get(); l && l->text() != text) l->setText(text);
}

}  // namespace

void GameModeLayout::UpdateVisual(const RoomInfo& room) {
    const auto view = MakeRoomSummary(room);
    SetText(_nameMode, view.gameMode);
    SetText(_modeMode, view.trucoMode);
    SetText(_versusMode, view.versus);
    SetText(_mapName, view.map);
    TrophyRoadView::SetPicture(_flagImage.Get(), view.gameModeSprite, {}, &sprites);
    TrophyRoadView::SetPicture(_trucoModeImage.Get(), view.trucoModeSprite, {}, &sprites);
    TrophyRoadView::SetPicture(_iconLevelImage.Get(), view.mapIcon, {}, &sprites);
}

void RoomListItem::Awake() {
    // The handler holds a Ref instead of this, so a click that outlives the row finds null and
    // does nothing. A row not yet set up has index -1 and ignores the click too.
    platform::engine::Ref<RoomListItem> self(this);
    if (auto* b = _joinButton.Get())
        joinToken_ = b->onClick.Add([self] {
            auto* row = self.Get();
            if (row && row->index >= 0 && row->_onJoinClick) row->_onJoinClick(row->index);
        });
}

void RoomListItem::OnDestroy() {
    if (auto* b = _joinButton.Get()) b->onClick.Remove(joinToken_);
}

void RoomListItem::Setup(const RoomInfo& room, int item) {
    index = item;
    const auto view = MakeRoomRowView(room);
    SetText(_roomID, view.id);
    SetText(_roomName, view.variant);
    if (auto* panel = BetMainPanel.Get()) panel->SetActive(view.staked);
    SetText(_betText, view.bet);
    if (auto* b = _joinButton.Get()) b->setInteractable(view.joinable);
    // The room's seats as the list shows them: no bots, no friendly game, no boss.
    if (auto* slots = _playerSlots.Get())
        slots->UpdateData(view.gameRunning, view.seats, view.teamSize, false, false, false, 0);
    if (auto* layout = summary.Get()) layout->UpdateVisual(room);
}
