#include "table/seats/TrucoCharacter.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/Enum.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/SeatArt.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Log;
using platform::render::SpriteRenderer;

namespace {
constexpr int kBodyOrder = 10;

SpriteRenderer* MakePart(GameObject& parent, const char* name, platform::engine::Vector3 position,
                         int order) {
    auto* go = GameObject::Create(name, &parent);
    go->transform().setLocalPosition(position);
    auto* part = go->AddComponent<SpriteRenderer>();
    part->sortingOrder = order;
    return part;
}
}  // namespace

TrucoCharacter* TrucoCharacter::Create(const std::string& name, GameObject* parent) {
    auto* root = GameObject::Create(name, parent);
    root->AddComponent<platform::audio::AudioSource>();
    auto* character = root->AddComponent<TrucoCharacter>();

    auto* visuals = GameObject::Create("PlayerVisuals", root);
    character->_playerVisuals = visuals;
    auto* body = GameObject::Create("Body", visuals);
    character->torso_ = MakePart(*body, "Torso", {0, 0, 0}, kBodyOrder);
    character->head_ = MakePart(*body, "Head", {0, 1.1f, 0}, kBodyOrder + 1);

    for (int i = 0; i < 3; ++i) {
        auto* anchor = GameObject::Create("CardHand" + std::to_string(i), visuals);
        anchor->transform().setLocalPosition({-0.45f + 0.45f * static_cast<float>(i), 0.2f, 0});
        anchor->transform().setLocalEulerAngles({0, 0, 12.0f - 12.0f * static_cast<float>(i)});
        character->hand_[static_cast<size_t>(i)] = anchor;
    }

    character->balloon_ = PlayerBalloon::Create(*visuals);
    character->balloon_->transform().setLocalPosition({1.1f, 2.3f, 0});
    character->balloon_->playerVisuals = character;
    character->panel_ = PlayerPanel::Create(*visuals);
    character->panel_->transform().setLocalPosition({0, -1.5f, 0});

    character->_visuals = visuals;
    visuals->SetActive(false);
    return character;
}

void TrucoCharacter::Awake() {
    _audio = GetComponent<platform::audio::AudioSource>();
    if (!_audio) _audio = gameObject().AddComponent<platform::audio::AudioSource>();
    if (auto* sound = VNTools::Sound()) _audio->setVolume(sound->GetVoice());
    _visuals = _playerVisuals;
}

void TrucoCharacter::OnDisable() {
    if (auto* balloon = Balloon()) balloon->HideImmediate();
    if (auto* panel = Panel()) panel->EndTurn();
}

void TrucoCharacter::SetVisible(bool visible) {
    visible_ = visible;
    if (_activeVisual) _activeVisual->SetActive(visible_);
}

void TrucoCharacter::Init(const UserData& data) {
    data_ = data;
    if (!_visuals) return;
    _activeVisual = _visuals;
    _activeVisual->SetActive(visible_);
    if (balloon_) balloon_->DoHide();
    if (panel_) panel_->EndTurn();
    DrawBody();
    if (panel_) {
        panel_->SetName(data_.UserNickName, data_.NickColorID);
        panel_->SetAccountUid(data_.AccountUid);
        panel_->SetPlayerInfoData(data_);
        panel_->SetPerfilSprite(SeatCatalogue::Of(world()).AvatarSprite(data_.AvatarID));
    }
}

// The table position 0 is seen from behind; every other seat faces the player.
void TrucoCharacter::DrawBody() {
    std::string dir = index_ == 0 ? "Back" : "Front";
    auto load = [&](const char* folder, const char* part) {
        auto base = "Players/Player_" + std::to_string(data_.TruqueiroEquiped) + "/" + folder + "_";
        auto sprite = SeatArt::Load(world(), base + std::to_string(data_.RadivurirIkin) + "/" + dir + part);
        return sprite ? sprite : SeatArt::Load(world(), base + "1/" + dir + part);
    };
    if (head_) head_->sprite = load("Head", "_Head");
    if (torso_) torso_->sprite = load("Body", "_Torso");
}

int TrucoCharacter::BarCount() const {
    return panel_ ? panel_->BarCount() : 0;
}

void TrucoCharacter::SetBarCount(int count) {
    if (panel_) panel_->SetBarCount(count);
}

int TrucoCharacter::MaxBar() const {
    return panel_ ? panel_->MaxBar() : 0;
}

void TrucoCharacter::EndTurn() {
    if (panel_) panel_->EndTurn();
}

void TrucoCharacter::ShowBalloonText(const std::string& text, float seconds) {
    if (auto* balloon = Balloon()) balloon->ShowBalloonText(text, seconds);
}

void TrucoCharacter::ShowOkBalloon() {
    if (auto* balloon = Balloon()) balloon->ShowOkBalloon();
}

void TrucoCharacter::PlayStickerSignal(StickersSignal signal) {
    if (auto* balloon = Balloon()) balloon->ShowBalloonSticker(signal);
}

void TrucoCharacter::PlayVoice(VoiceClip clip, int index) {
    if (!platform::engine::EnumIsDefined<VoiceClip>(platform::engine::EnumToInt(clip))) return;
    if (voicePlayer) voicePlayer(clip, index);
}

void TrucoCharacter::PlayVoice(std::shared_ptr<const platform::audio::AudioClip> voice) {
    if (!_audio) return;
    if (_audio->isPlaying()) _audio->Stop();
    if (!voice) {
        Log::Error("voice esta null!");
        return;
    }
    _audio->loop = false;
    _audio->SetClipAndPlay(std::move(voice));
}

PlayerBalloon* TrucoCharacter::Balloon() const {
    return _activeVisual ? balloon_.Get() : nullptr;
}
PlayerPanel* TrucoCharacter::Panel() const {
    return _activeVisual ? panel_.Get() : nullptr;
}

std::array<GameObject*, 3> TrucoCharacter::CardHand() const {
    std::array<GameObject*, 3> hand{};
    if (!_activeVisual) return hand;
    for (size_t i = 0; i < hand.size(); ++i) hand[i] = hand_[i].Get();
    return hand;
}

platform::engine::Routine TrucoCharacter::PlayCardAnim() {
    co_return;
}

void TrucoCharacter::DealerPlaycardAnim() {
    StartRoutine(PlayCardAnim());
}

}  // namespace Varnel::Games
