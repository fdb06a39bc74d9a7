/*
 * Builds one seat's figure and passes the match's calls on to its body, balloon and name plate.
 * Create assembles the parts and leaves them hidden; Init then stores the record, makes the figure
 * the active one and fills the plate. Balloon, Panel, CardHand and the animation calls go through
 * _activeVisual, so before the first Init they give null or do nothing. The bar methods and
 * EndTurn go through _visuals and reach the plate from Create on. Voice lines play on the seat's
 * own audio source.
 */
#include "table/seats/TrucoCharacter.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/Enum.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/PlayerVisuals.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Log;

namespace {

// Where each table position's balloon sits beside the head, so that it stays on the screen and out
// of the score display: towards the table's middle on the sides, beside the head across the table
// with the partner's cards under it.
struct BalloonPlace {
    platform::engine::Vector3 at;
    bool tailRight;
    platform::engine::Vector3 cardsAt;
};
// Place indexes this table with the integer value of PlayerPosition, so the entries must stay in
// the enum's order.
constexpr BalloonPlace kBalloonPlaces[4] = {
    {{1.1f, 2.3f, 0}, false, {0, 1.3f, 0}},
    {{-1.1f, 2.3f, 0}, true, {0, 1.3f, 0}},
    {{2.1f, 0.9f, 0}, false, {0, -1.3f, 0}},
    {{1.1f, 2.3f, 0}, false, {0, 1.3f, 0}},
};

}  // namespace

TrucoCharacter* TrucoCharacter::Create(const std::string& name, GameObject* parent) {
    auto* root = GameObject::Create(name, parent);
    root->AddComponent<platform::audio::AudioSource>();
    // The audio source is added first so that Awake finds it and does not add a second one.
    auto* character = root->AddComponent<TrucoCharacter>();

    auto* visuals = PlayerVisuals::Create(*root, PlayerDiretory::Back);
    visuals->baseLayer = kBaseLayer;
    character->_playerVisuals = visuals;

    // The balloon and the plate are not part of the body, so a turned figure keeps them readable.
    auto* balloon = PlayerBalloon::Create(visuals->gameObject());
    balloon->playerVisuals = character;
    visuals->SetBalloon(balloon);
    auto* panel = PlayerPanel::Create(visuals->gameObject());
    panel->transform().setLocalPosition({0, -1.5f, 0});
    visuals->SetPanel(panel);

    // If Awake runs inside AddComponent, _playerVisuals is still null there, so _visuals has to be
    // set here as well.
    character->_visuals = visuals;
    // Place skips a missing plate or balloon, so it has to come after both are attached.
    character->Place();
    // Only the visuals object is switched off; the root with the audio source is left as it is.
    visuals->gameObject().SetActive(false);
    return character;
}

void TrucoCharacter::Awake() {
    _audio = GetComponent<platform::audio::AudioSource>();
    if (!_audio) _audio = gameObject().AddComponent<platform::audio::AudioSource>();
    if (auto* sound = VNTools::Sound()) _audio->setVolume(sound->GetVoice());
    _visuals = _playerVisuals;
}

void TrucoCharacter::OnDisable() {
    // Both parts are null before the first Init, so disabling an unseated figure changes nothing
    // here.
    if (auto* balloon = Balloon()) balloon->HideImmediate();
    if (auto* panel = Panel()) panel->EndTurn();
}

void TrucoCharacter::SetIndex(int index) {
    index_ = index;
    Place();
}

// Table position 0 is the local player's place, seen from behind; the plate pairs with the
// player-information card of the same number.
void TrucoCharacter::Place() {
    auto* visuals = _playerVisuals.Get();
    if (!visuals) return;
    const bool known = platform::engine::EnumIsDefined<PlayerPosition>(index_);
    // An index outside the enum is drawn at the bottom right place, while the plate below still
    // receives the index as given.
    const auto place = known ? static_cast<PlayerPosition>(index_) : PlayerPosition::BOTTOM_SIDE_RIGHT;
    visuals->SetPlace(place, index_ == 0 ? PlayerDiretory::Back : PlayerDiretory::Front);
    if (auto* panel = visuals->Panel()) panel->index = index_;
    if (auto* balloon = visuals->Balloon()) {
        const auto& b = kBalloonPlaces[static_cast<std::size_t>(platform::engine::EnumToInt(place))];
        balloon->Arrange(b.at, b.tailRight, b.cardsAt);
    }
}

void TrucoCharacter::SetVisible(bool visible) {
    // Kept even when no figure is active yet; Init applies it when it shows the figure.
    visible_ = visible;
    if (_activeVisual) _activeVisual->gameObject().SetActive(visible_);
}

void TrucoCharacter::Init(const UserData& data) {
    data_ = data;
    // The record is already stored at this point, so Data() answers even when there is no figure
    // to draw.
    if (!_visuals) return;
    _activeVisual = _visuals;
    // Uses visible_ and not plain true, so a seat hidden through SetVisible stays hidden when a
    // player is seated.
    _activeVisual->gameObject().SetActive(visible_);
    _activeVisual->Initialize(data_);
    if (auto* panel = _activeVisual->Panel()) {
        panel->SetName(data_.UserNickName, data_.NickColorID);
        panel->SetAccountUid(data_.AccountUid);
        panel->SetPlayerInfoData(data_);
        panel->SetPerfilSprite(SeatCatalogue::Of(world()).AvatarSprite(data_.AvatarID));
    }
}

int TrucoCharacter::BarCount() const {
    // Reads through _visuals and not Panel(), so the count is available before the first Init.
    auto* panel = _visuals ? _visuals->Panel() : nullptr;
    return panel ? panel->BarCount() : 0;
}

void TrucoCharacter::SetBarCount(int count) {
    if (auto* panel = _visuals ? _visuals->Panel() : nullptr) panel->SetBarCount(count);
}

int TrucoCharacter::MaxBar() const {
    auto* panel = _visuals ? _visuals->Panel() : nullptr;
    return panel ? panel->MaxBar() : 0;
}

void TrucoCharacter::EndTurn() {
    if (auto* panel = _visuals ? _visuals->Panel() : nullptr) panel->EndTurn();
}

void TrucoCharacter::ShowBalloonText(const std::string& text, float seconds) {
    if (auto* balloon = Balloon()) balloon->ShowBalloonText(text, seconds);
}

void TrucoCharacter::ShowOkBalloon() {
    if (auto* balloon = Balloon()) balloon->ShowOkBalloon();
}

void TrucoCharacter::PlayStickerSignal(StickersSignal signal) {
    if (auto* visuals = _activeVisual.Get()) visuals->SendStickerSignal(signal);
}

void TrucoCharacter::PlayVoice(VoiceClip clip, int index) {
    // A value cast from outside the enum is dropped before the mute check and the clip lookup.
    if (!platform::engine::EnumIsDefined<VoiceClip>(platform::engine::EnumToInt(clip))) return;
    if (voiceMuted && voiceMuted()) return;
    PlayVoice(voiceClip ? voiceClip(data_.TruqueiroEquiped, clip, index) : nullptr);
}

void TrucoCharacter::PlayVoice(Clip voice) {
    if (!_audio) return;
    // Stopping comes before the null check, so a null clip still cuts the line being played.
    if (_audio->isPlaying()) _audio->Stop();
    if (!voice) {
        Log::Error("voice esta null!");
        return;
    }
    _audio->loop = false;
    // The length is read before voice is moved from, because the pointer may be empty afterwards.
    const float length = voice->length();
    _audio->SetClipAndPlay(std::move(voice));
    if (auto* visuals = _activeVisual.Get()) visuals->SpeakAnim(length);
}

PlayerBalloon* TrucoCharacter::Balloon() const {
    return _activeVisual ? _activeVisual->Balloon() : nullptr;
}
PlayerPanel* TrucoCharacter::Panel() const {
    return _activeVisual ? _activeVisual->Panel() : nullptr;
}

std::array<GameObject*, 3> TrucoCharacter::CardHand() const {
    // Starts as three nulls, which is what the caller gets while no figure is active.
    std::array<GameObject*, 3> hand{};
    if (!_activeVisual) return hand;
    for (size_t i = 0; i < hand.size(); ++i) hand[i] = _activeVisual->CardHand[i].Get();
    return hand;
}

platform::engine::Routine TrucoCharacter::PlayCardAnim() {
    auto* visuals = _activeVisual.Get();
    // A missing or inactive figure ends the gesture at once, so a caller waiting on it is not held
    // up.
    if (!visuals || !visuals->gameObject().activeInHierarchy()) co_return;
    // The inner routine is started on the visuals component, and this one resumes when it has
    // ended.
    co_await visuals->StartRoutine(visuals->PlayCardAnim());
}

void TrucoCharacter::DealerPlaycardAnim() {
    StartRoutine(PlayCardAnim());
}

void TrucoCharacter::DealerPlay(const std::string& _triggerValue) {
    if (auto* visuals = _activeVisual.Get()) visuals->DealerPlay(_triggerValue);
}

}  // namespace Varnel::Games
