/*
 * Opens the scenery for a match and runs the effects laid over it: the broken glass, the blackout
 * and the crowd wave. Build creates the hidden overlays and the crowd, then Constructor hands over
 * the services and subscribes to the room's start signal. That signal shows the players and builds
 * the level, falling back to the bar when the chosen scenery can't be read. Build, Awake and
 * Constructor may meet in different orders, so the setup steps check for what they need and are
 * repeated once it has arrived.
 */
#include "table/level/LevelVisuals.h"

#include <cctype>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Enum.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/render/SpriteRenderer.h"
#include "table/cards/CustomizationServices.h"
#include "table/level/SceneryBuilder.h"
#include "table/level/SceneryDescription.h"
#include "table/voices/VoiceService.h"

namespace Varnel::Games {

namespace {

using platform::engine::GameObject;
using platform::engine::Log;
using Varnel::BaseNetworking::NetRoom;

constexpr int kOverlayOrder = 40;
constexpr int kCrowdOrder = 2;
constexpr int kCrowdPieces = 5;

// A missing picture is logged but not fatal: the object and its renderer are still made, so the
// returned pointer can be used without a check.
platform::render::SpriteRenderer* AddSprite(GameObject& parent, const std::string& name,
                                            const std::string& path, platform::engine::Vector3 position,
                                            int order) {
    auto* go = GameObject::Create(name, &parent);
    go->transform().setLocalPosition(position);
    auto* sprite = go->AddComponent<platform::render::SpriteRenderer>();
    sprite->sprite = platform::assets::SpriteLoader().Load(path);
    if (!sprite->sprite) Log::Warning("level: picture '{}' is missing", path);
    sprite->sortingOrder = order;
    return sprite;
}

// The scenery of `level`, or none with the reason logged.
std::optional<SceneryDescription> ReadScenery(GameLevel level) {
    if (level == GameLevel::NONE) {
        Log::Warning("level: the match has no level; the bar is opened");
        return std::nullopt;
    }
    std::string resource = LevelVisuals::LevelResource(level);
    auto data = platform::assets::JsonLoader().Load(resource);
    if (!data) {
        Log::Warning("level: no scenery '{}'; the bar is opened", resource);
        return std::nullopt;
    }
    std::string error;
    auto description = SceneryDescription::Parse(*data, error);
    // Parsing alone isn't enough; a description the builder can't accept is dropped here, so the
    // caller gets either a buildable one or none.
    if (description && !SceneryBuilder::Check(*description, error)) description.reset();
    if (!description)
        Log::Error("level: scenery '{}' is unreadable ({}); the bar is opened", resource, error);
    return description;
}

}  // namespace

std::string LevelVisuals::LevelResource(GameLevel level) {
    std::string name(platform::engine::EnumName(level));
    // The cast matters because tolower is undefined for negative char values. BAR ends up as
    // Levels/level-bar.
    for (auto& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return "Levels/level-" + name;
}

std::uint32_t LevelVisuals::PlayerLayer() {
    return platform::render::Layers::Bit(platform::render::Layers::NameToLayer("Player"));
}

// The new object belongs to the parent; the returned pointer is for wiring up with Constructor.
LevelVisuals* LevelVisuals::Build(GameObject& parent, platform::render::Camera* camera) {
    auto* root = GameObject::Create("LevelVisuals", &parent);
    auto* visuals = root->AddComponent<LevelVisuals>();
    visuals->_camera = camera;
    visuals->_referenceLevel = GameObject::Create("ReferenceLevel", root);

    auto* broken = AddSprite(*root, "BrokenScreen", "Level/BrokenScreen", {0, 0, 0}, kOverlayOrder);
    broken->transform().setLocalScale({3, 3, 1});
    // Loaded now but hidden, so the effect has nothing to load when the glass breaks.
    broken->gameObject().SetActive(false);
    visuals->_brokenScreen = broken;

    // The negative order draws it behind the crowd and the glass, and CheckGameMode decides
    // whether it shows.
    auto* blackout = AddSprite(*root, "BlackOutLayout", "Level/BlackOutLayout", {0, 0, 0}, -20);
    blackout->transform().setLocalScale({3, 3, 1});
    blackout->gameObject().SetActive(false);
    visuals->_blackOutLayout = &blackout->gameObject();

    auto* crowd = GameObject::Create("CrowdWave", root);
    crowd->transform().setLocalPosition({0, -9.0f, 0});
    for (int i = 0; i < kCrowdPieces; ++i) {
        // Centres the row on zero: with five pieces, 2.2 apart, x runs from -4.4 through 0 to 4.4.
        float x = (static_cast<float>(i) - (kCrowdPieces - 1) / 2.0f) * 2.2f;
        auto* piece =
            AddSprite(*crowd, "Crowd_" + std::to_string(i), "Level/Common/CrowdWave", {x, 0, 0}, kCrowdOrder);
        visuals->_crowdObjs.emplace_back(&piece->gameObject());
    }
    // If adding the component already woke it, Awake ran before the camera was set, so the players
    // have to be hidden again.
    if (visuals->awoken()) visuals->HidePlayers();
    return visuals;
}

void LevelVisuals::Constructor(GameRoomManager& roomManager, VoiceService& voices,
                               CustomizationServices& customization) {
    _roomManager = &roomManager;
    _voices = &voices;
    _customization = &customization;
    // The handlers on the start signal capture this directly, so their tokens are kept for
    // OnDestroy to remove them.
    showToken_ = roomManager.OnStartGame.Add([this] { ShowPlayers(); });
    // The looks service may go before or after the scene's objects: the handler stays behind, idle,
    // once this component is gone, so nothing ever reaches into a service that is gone.
    platform::engine::Ref<LevelVisuals> self(this);
    customization.OnUpdate.Add([self] {
        if (self) self->UpdateVisuals();
    });
    createToken_ = roomManager.OnStartGame.Add([this] { CreateLevel(); });
    // Woken before the scene handed the services over: the wake's work is done now.
    if (awoken()) {
        UpdateVisuals();
        HidePlayers();
    }
}

void LevelVisuals::Awake() {
    UpdateVisuals();
    HidePlayers();
}

void LevelVisuals::OnDestroy() {
    // Stays null if Constructor was never called, in which case there is nothing to unsubscribe.
    if (_roomManager) {
        _roomManager->OnStartGame.Remove(showToken_);
        _roomManager->OnStartGame.Remove(createToken_);
    }
}

void LevelVisuals::UpdateVisuals() {
    // Awake can run before the services arrive; Constructor then calls this again.
    if (!_customization) return;
    for (auto& card : _tableCards)
        if (card) card->sprite = _customization->DeckSprite();
}

// Mutes the voices and takes the Player layer out of the camera's mask, leaving the other layers
// as they were. Either part is skipped while its object is missing, so repeated calls are
// harmless.
void LevelVisuals::HidePlayers() {
    if (_voices) _voices->SetIsMute(true);
    if (_camera) _camera->cullingMask &= ~PlayerLayer();
}

// Undoes HidePlayers when the match starts.
void LevelVisuals::ShowPlayers() {
    if (_voices) _voices->SetIsMute(false);
    if (_camera) _camera->cullingMask |= PlayerLayer();
}

GameLevel LevelVisuals::ChosenLevel() const {
    const auto& props = NetRoom::RoomProperties();
    // The player's own map level wins just when it is set and the room is automatic or the choice
    // is forced; otherwise the room's level applies.
    if (worldMapLevel_ && (TrucoRoom::GetAutomaticRoom(props) || forceMyMap_)) return *worldMapLevel_;
    return TrucoRoom::GetGameLevel(props);
}

void LevelVisuals::CreateLevel() {
    // The start signal may come again; the first level stays, along with the lighting chosen for
    // it.
    if (levelAlready) return;
    levelAlready = true;
    // Keeps the chosen level even if the bar's scenery is opened in its place.
    _stage = ChosenLevel();
    Log::Info("level: {}", platform::engine::EnumToString(_stage));

    auto description = ReadScenery(_stage);
    // The bar isn't tried a second time when it was the level that failed.
    if (!description && _stage != GameLevel::BAR) description = ReadScenery(GameLevel::BAR);
    // Without any file the built-in bar still gives the turn markers.
    if (!description) description = SceneryDescription::Default();

    GameObject* parent = _referenceLevel ? _referenceLevel.Get() : &gameObject();
    LevelController* level = SceneryBuilder::Build(*description, *parent);
    level->transform().setLocalPosition({0, 0, 0});
    level->transform().setLocalScale({1, 1, 1});
    _openedLevel = level;
    level->gameObject().SetActive(true);
    // Needs the built level, since it stores the pointer in levelController and sets the lighting.
    CheckGameMode(*level);
    level->HideTurns();
}

void LevelVisuals::CheckGameMode(LevelController& level) {
    // Blackout turns the dark layer on and the level's lighting off together; other modes do the
    // reverse.
    bool blackout = TrucoRoom::GetGameMode(NetRoom::RoomProperties()) == GameMode::BLACKOUT;
    if (_blackOutLayout) _blackOutLayout->SetActive(blackout);
    levelController = &level;
    level.SetLighting(!blackout);
}

void LevelVisuals::BrokenScreen(NetTrucoPlayer* player, NetTrucoPlayer* localPlayer) {
    // A missing player on either side counts as not the local team, so the glass breaks without
    // the crowd wave.
    bool localTeam = player && localPlayer && player->Team == localPlayer->Team;
    StartRoutine(BrokenScreenRoutine(localTeam));
}

void LevelVisuals::ShowCrowd() {
    StartRoutine(TrucoAnim());
}

// The glass appears at 0.4 s and goes at 1.4 s. The crowd wave is started as its own routine and
// runs alongside, so it doesn't lengthen the time the glass stays.
platform::engine::Routine LevelVisuals::BrokenScreenRoutine(bool localTeam) {
    co_await platform::engine::WaitForSeconds{0.4f};
    if (_brokenScreen) _brokenScreen->gameObject().SetActive(true);
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Game_impact_glass);
    if (localTeam) StartRoutine(TrucoAnim());
    co_await platform::engine::WaitForSeconds{1.0f};
    if (_brokenScreen) _brokenScreen->gameObject().SetActive(false);
}

// Hides the pieces one after another, each for 0.2 s. With five pieces the first goes at 0.2 s and
// the last is back at 1.2 s.
platform::engine::Routine LevelVisuals::TrucoAnim() {
    co_await platform::engine::WaitForSeconds{0.2f};
    for (std::size_t i = 0; i < _crowdObjs.size(); ++i) {
        auto piece = _crowdObjs[i];
        if (piece) piece->SetActive(false);
        co_await platform::engine::WaitForSeconds{0.2f};
        // Tested again because the piece may have been destroyed during the wait.
        if (piece) piece->SetActive(true);
    }
}

}  // namespace Varnel::Games
