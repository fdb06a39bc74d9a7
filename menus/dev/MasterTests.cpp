/*
 * Runs two hand tests. One drives an experience bar, a set of scenery levels and a blackout from
 * buttons wired in Start through the base panel's Bind; openedLevel, set when a level is shown,
 * tells the blackout whose lighting to switch. The other registers with the room client in Start
 * and from then on works from the client's callbacks, keeping the room's player list as JSON text
 * in a room property. Both drop their subscriptions in OnDestroy.
 */
#include "menus/dev/MasterTests.h"

#include <algorithm>
#include <string>

#include "framework/widgets/SliderAnimVN.h"
#include "menus/dev/MasterRules.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/Player.h"
#include "platform/rooms/Room.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Label.h"
#include "table/score/LevelController.h"

using platform::engine::Log;
using Varnel::Games::LevelController;
namespace rooms = platform::rooms;

// --- TestController ---

void TestController::ShowExperience(int index) {
    int required = 0;
    // The index is clamped to the table: with the default entries, 3 and 9 both give 800 and -2
    // gives 200. The empty case is split off because clamp needs an upper bound no lower than 0;
    // required then stays 0.
    if (!requiredExp.empty())
        required = requiredExp[static_cast<std::size_t>(
            std::clamp(index, 0, static_cast<int>(requiredExp.size()) - 1))];
    if (auto* slider = _Slider.Get()) slider->UpdateSlider(currentExp, required);
    if (auto* text = _ExpText.Get())
        text->setText(std::to_string(currentExp) + "/" + std::to_string(required));
}

void TestController::Click() {
    ShowExperience(3);
}

void TestController::OpenLevel(int id) {
    for (auto& ref : levelsObj) {
        auto* object = ref.Get();
        if (!object) continue;
        auto* level = object->GetComponent<LevelController>();
        // An object without a LevelController counts as no match and is hidden. openedLevel
        // changes only on a match.
        const bool open = level && level->id == id;
        object->SetActive(open);
        if (open) openedLevel = level;
    }
}

void TestController::ToggleBlackout() {
    auto* blackout = _Blackout.Get();
    if (!blackout) return;
    const bool wasOn = blackout->activeSelf();
    blackout->SetActive(!wasOn);
    // Lighting is the opposite of the blackout: switching the blackout on (wasOn is false) passes
    // false, switching it off passes true.
    if (auto* level = openedLevel.Get()) level->SetLighting(wasOn);
}

void TestController::Start() {
    Bind(_ClickButton.Get(), [this] { Click(); });
    Bind(_Level1Button.Get(), [this] { OpenLevel(1); });
    Bind(_Level2Button.Get(), [this] { OpenLevel(2); });
    Bind(_BlackoutButton.Get(), [this] { ToggleBlackout(); });
    // Load, show and hide effect have no effects to work on.
    if (auto* slider = _Slider.Get())
        levelUpToken_ = slider->LevelUp.Add([] { Log::Error("DISPAROU LEVEL UP"); });
    ShowExperience(0);
    OpenLevel(1);
}

void TestController::OnEnable() {
    if (auto* dropdown = _EffectDropdown.Get()) dropdown->ClearOptions();
}

void TestController::OnDestroy() {
    // Bind did not record this subscription, so the base class cannot remove it along with the
    // button handlers.
    if (auto* slider = _Slider.Get()) slider->LevelUp.Remove(levelUpToken_);
    MasterPanel::OnDestroy();
}

// --- TestRoomProperties ---

namespace {

constexpr const char* kPlayersKey = "players";

std::vector<std::string> PlayerIds(const rooms::Table& properties) {
    auto it = properties.find(kPlayersKey);
    if (it == properties.end()) return {};
    // The pointer is null when the property holds something other than a string; that reads as an
    // empty list, like a missing key.
    const auto* json = it->second.get<std::string>();
    return json ? MasterRules::ParsePlayerIds(*json) : std::vector<std::string>{};
}

}  // namespace

void TestRoomProperties::Start() {
    world().Service<rooms::Client>().AddCallbacks(this);
    listening_ = true;
}

void TestRoomProperties::OnDestroy() {
    // Without a run of Start nothing was registered, so there is nothing to remove.
    if (!listening_) return;
    if (auto* client = world().FindService<rooms::Client>()) client->RemoveCallbacks(this);
    listening_ = false;
}

void TestRoomProperties::OnConnected() {
    if (auto* text = _Text.Get()) text->setText("Connected ");
}

void TestRoomProperties::OnPlayerEnteredRoom(rooms::Player& player) {
    auto* client = world().FindService<rooms::Client>();
    // Only the master client writes, so a newcomer is appended by one client and not by each one
    // in the room.
    if (!client || !client->isMasterClient()) return;
    auto* room = client->currentRoom();
    if (!room) return;
    auto ids = PlayerIds(room->customProperties());
    ids.push_back(player.userId());
    const auto json = MasterRules::PlayerIdsJson(ids);
    // The list is a single JSON string, so it is read, extended and written back whole.
    room->SetCustomProperties({{kPlayersKey, rooms::Value(json)}});
    Log::Info("{}", json);
}

void TestRoomProperties::OnRoomListUpdate(const std::vector<rooms::RoomInfo>& rooms) {
    Log::Info("Received Room List {}", rooms.size());
    for (const auto& room : rooms)
        for (const auto& id : PlayerIds(room.customProperties)) Log::Info("{}", id);
}
