/*
 * Builds a room's four seat widgets, hands each the record that belongs to it and passes their
 * presses on through one event. Build fills the widget list after the component is added, and
 * Start then wires it. A press travels from the widget's OnClick through the listener kept in
 * wired_ to OnClickSlot. UpdateData can be called again whenever the room's table changes.
 */
#include "table/waiting/PlayersSlotManager.h"

#include "framework/sceneflow/TrucoScene.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "table/leave/ViewParts.h"
#include "table/waiting/PlayerSlotItem.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Ref;

PlayersSlotManager* PlayersSlotManager::Build(platform::engine::GameObject& parent) {
    auto& root = ViewParts::Rect(parent, "Slots", {0, 0}, {1000, 700});
    auto* manager = root.AddComponent<PlayersSlotManager>();
    // Each side's first seat nearer the middle; the view turns the backdrop so the local side is left.
    struct Place {
        GameTeam team;
        std::int32_t index;
        platform::engine::Vector2 position;
    };
    const Place places[] = {{GameTeam::TEAM_1, 0, {-130, 0}},
                            {GameTeam::TEAM_1, 1, {-370, 0}},
                            {GameTeam::TEAM_2, 0, {130, 0}},
                            {GameTeam::TEAM_2, 1, {370, 0}}};
    // UpdateData walks the widgets in this order, so in the menu it decides which free seats come
    // before the first player.
    for (const auto& p : places)
        manager->_playerSlots.emplace_back(PlayerSlotItem::Build(root, p.team, p.index, p.position));
    return manager;
}

void PlayersSlotManager::Start() {
    Wire();
}

void PlayersSlotManager::Wire() {
    // Dropping the old listeners first keeps a second call from raising OnClickSlot twice for one
    // press.
    for (auto& [ref, token] : wired_)
        if (auto* item = ref.Get()) item->OnClick.Remove(token);
    wired_.clear();
    Ref<PlayersSlotManager> self(this);
    for (auto& ref : _playerSlots)
        if (auto* item = ref.Get())
            wired_.emplace_back(ref, item->OnClick.Add([self](PlayerSlotItem& clicked) {
                if (auto* m = self.Get()) m->OnClickSlot.Invoke(clicked);
            }));
}

void PlayersSlotManager::OnDestroy() {
    for (auto& [ref, token] : wired_)
        if (auto* item = ref.Get()) item->OnClick.Remove(token);
    wired_.clear();
}

void PlayersSlotManager::UpdateData(bool gameRunning, const SeatTable& players, std::int32_t teamSize,
                                    bool createBot, bool friendlyGame, bool createEmpty,
                                    std::int32_t bossId) {
    for (auto& ref : _playerSlots) {
        auto* item = ref.Get();
        if (!item) continue;
        // A team size of 1 leaves seat 0 of each team; a hidden widget is not set up and keeps its
        // last record.
        const bool active = item->SeatIndex >= 0 && item->SeatIndex < teamSize;
        item->gameObject().SetActive(active);
        if (!active) continue;
        const PlayerExternalData* record = nullptr;
        // If two records claim the same seat, the first in table order wins.
        for (const auto& [key, seat] : players)
            if (seat.Team == item->Team && seat.SlotIndex == item->SeatIndex) {
                record = &seat;
                break;
            }
        // The menu's rows show no bots once a player sits in the room, and every free seat vacant;
        // both hold for the seats that follow.
        if (item->SceneId() == static_cast<int>(TrucoScene::MENU)) {
            // These are the parameters themselves, so the change lasts for the rest of the loop.
            if (record)
                createBot = false;
            else
                createEmpty = true;
        }
        item->Setup(record, gameRunning, createBot, friendlyGame, createEmpty, bossId);
    }
}

void PlayersSlotManager::ResetSlotsWithBot() {
    Log::Info("clicou aqui");
    for (auto& ref : _playerSlots)
        if (auto* item = ref.Get(); item && !item->Data) item->ResetSlotWithBots();
}

}  // namespace Varnel::Games
