/*
 * Builds a seat's balloon and switches its parts on and off. Create hangs the spinner, answer
 * icon, caption and partner's cards under one "Balloon" object; a part is seen when it is enabled
 * and that object is active. The content calls set up their parts, activate the object where
 * needed, and the timed ones end in HideAfter, which keeps a single pending hide in hideId_.
 * BeginRequest arms no hide, so the spinner stays until an answer, other content or HideImmediate
 * takes over.
 */
#include "table/seats/PlayerBalloon.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "table/seats/BalloonSticker.h"
#include "table/seats/MaoOnzePlayerView.h"
#include "table/seats/SeatArt.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::render::SpriteRenderer;

namespace {
// The content sorts one above the back, so the balloon's art never covers the spinner, icon or
// caption.
constexpr int kBackOrder = 29;
constexpr int kContentOrder = 30;
// Degrees a second the waiting spinner turns.
constexpr float kSpinSpeed = -270;
}  // namespace

PlayerBalloon* PlayerBalloon::Create(GameObject& parent) {
    // The component sits on this holder and only the "Balloon" child is toggled, so hiding the
    // balloon leaves the component's own object active.
    auto* holder = GameObject::Create("PlayerBalloon", &parent);
    auto* balloon = holder->AddComponent<PlayerBalloon>();
    auto& world = holder->world();

    auto* obj = GameObject::Create("Balloon", holder);
    balloon->_balloonObj = obj;
    auto* back = obj->AddComponent<SpriteRenderer>();
    back->sprite = SeatArt::Load(world, std::string(BalloonAnswers::kFolder) + "/Balloon");
    back->sortingOrder = kBackOrder;

    balloon->_loadingObj = GameObject::Create("Loading", obj);
    balloon->_loadingObj->transform().setLocalPosition({0, 0.1f, 0});
    auto* spinner = balloon->_loadingObj->AddComponent<SpriteRenderer>();
    spinner->sprite = SeatArt::Load(world, std::string(BalloonAnswers::kFolder) + "/Spinner");
    spinner->sortingOrder = kContentOrder;

    auto* icon = GameObject::Create("AnswerIcon", obj);
    icon->transform().setLocalPosition({0, 0.1f, 0});
    balloon->_answerIcon = icon->AddComponent<SpriteRenderer>();
    balloon->_answerIcon->sortingOrder = kContentOrder;

    auto* text = GameObject::Create("TrucoText", obj);
    text->transform().setLocalPosition({0, 0.1f, 0});
    balloon->_trucoText = text->AddComponent<platform::render::TextRenderer>();
    balloon->_trucoText->size = {2.6f, 1.1f};
    balloon->_trucoText->settings.size = 0.34f;
    balloon->_trucoText->settings.bold = true;
    // Captions are shown as they are, never read as markup.
    balloon->_trucoText->settings.richText = false;
    balloon->_trucoText->settings.color = platform::engine::Color::FromRgb(0x202020);
    balloon->_trucoText->sortingOrder = kContentOrder;

    balloon->maoOnzePlayerView = MaoOnzePlayerView::Create(*obj);
    balloon->maoOnzePlayerView->transform().setLocalPosition({0, 1.3f, 0});

    balloon->_answers = std::make_shared<BalloonAnswers>(BalloonAnswers::LoadDefault(world));
    // Must come after the parts are assigned: HideImmediate skips null references, so an earlier
    // call would leave them as they were created.
    balloon->HideImmediate();
    return balloon;
}

// Only the back sprite is mirrored, so a caption or icon still reads the right way round.
// `cardsAt` is relative to the "Balloon" object, the cards' parent, and replaces the default
// offset set in Create.
void PlayerBalloon::Arrange(platform::engine::Vector3 at, bool tailRight, platform::engine::Vector3 cardsAt) {
    transform().setLocalPosition(at);
    if (auto* obj = _balloonObj.Get())
        if (auto* back = obj->GetComponent<SpriteRenderer>()) back->flipX = tailRight;
    if (auto* cards = maoOnzePlayerView.Get()) cards->transform().setLocalPosition(cardsAt);
}

void PlayerBalloon::Awake() {
    HideImmediate();
}

void PlayerBalloon::Update() {
    if (_loadingObj && _loadingObj->activeInHierarchy()) {
        auto euler = _loadingObj->transform().localEulerAngles();
        // Scaled by the frame time, so the speed doesn't depend on the frame rate: a 0.05 s frame
        // turns the spinner by -13.5 degrees.
        euler.z += kSpinSpeed * world().clock().deltaTime();
        _loadingObj->transform().setLocalEulerAngles(euler);
    }
}

void PlayerBalloon::Show() {
    if (_balloonObj) _balloonObj->SetActive(true);
}

bool PlayerBalloon::IsShown() const {
    return _balloonObj && _balloonObj->activeSelf();
}

// Does nothing while the balloon is hidden, so callers must show it first. The old hide is
// cancelled before the new one is armed: with 2 s answers at 0 s and 1.5 s, the balloon goes at
// 3.5 s, not at 2 s.
void PlayerBalloon::HideAfter(float seconds) {
    if (!IsShown()) return;
    CancelHide();
    hideId_ = Invoke(
        [this] {
            // Cleared first, so the CancelHide inside HideImmediate doesn't try to cancel the call
            // that is now running.
            hideId_ = 0;
            HideImmediate();
        },
        seconds);
}

void PlayerBalloon::CancelHide() {
    if (hideId_ != 0) CancelInvoke(hideId_);
    hideId_ = 0;
}

// Switches off each part as well as the balloon object; otherwise the next Show would bring back
// old content, such as the partner's cards, along with the new. The caption's text is kept, only
// its renderer is disabled.
void PlayerBalloon::HideImmediate() {
    CancelHide();
    RemoveSticker();
    if (_balloonObj) _balloonObj->SetActive(false);
    if (maoOnzePlayerView) maoOnzePlayerView->SetActive(false);
    if (_trucoText) _trucoText->setEnabled(false);
    if (_answerIcon) _answerIcon->setEnabled(false);
    if (_loadingObj) _loadingObj->SetActive(false);
}

void PlayerBalloon::ClearCaption() {
    if (!_trucoText) return;
    _trucoText->setText({});
    _trucoText->setEnabled(false);
}

void PlayerBalloon::RemoveSticker() {
    if (auto* sticker = stickerInstantiated.Get()) {
        // Takes the sticker off the screen at once, whenever the destruction itself takes effect.
        sticker->SetActive(false);
        sticker->world().Destroy(sticker);
    }
    stickerInstantiated.Reset();
}

// Turning the spinner off turns the icon on with whatever sprite it last had, so callers follow
// SetSpinner(false) with ShowIcon. It doesn't activate the balloon itself.
void PlayerBalloon::SetSpinner(bool on) {
    ClearCaption();
    RemoveSticker();
    CancelHide();
    if (_loadingObj) _loadingObj->SetActive(on);
    if (_answerIcon) _answerIcon->setEnabled(!on);
}

void PlayerBalloon::ShowIcon(TrucoAnswerId answer) {
    auto icon = _answers ? _answers->GetData(answer).Icon : nullptr;
    if (_answerIcon) {
        // A null icon is assigned too: an answer without art then shows nothing instead of the
        // previous answer's icon.
        _answerIcon->sprite = icon;
        _answerIcon->setEnabled(true);
    }
}

void PlayerBalloon::BeginRequest() {
    Show();
    SetSpinner(true);
}

void PlayerBalloon::ShowCards(const std::vector<std::shared_ptr<platform::render::Sprite>>& sprites) {
    Show();
    if (!maoOnzePlayerView) return;
    // Without a figure, character and skin both fall back to 0.
    int character = playerVisuals ? playerVisuals->Data().TruqueiroEquiped : 0;
    int skin = playerVisuals ? playerVisuals->Data().RadivurirIkin : 0;
    maoOnzePlayerView->ShowCards(sprites, character, skin);
}

// Doesn't show the balloon itself: it counts on BeginRequest or ShowCards having done so, as
// HideAfter ignores a hidden balloon. ShowIcon has to run before the cards' view is answered,
// because that call reads the sprite it has just set.
void PlayerBalloon::Respond(TrucoAnswerId answer) {
    SetSpinner(false);
    ShowIcon(answer);
    if (maoOnzePlayerView) maoOnzePlayerView->AnswerBalloon(_answerIcon ? _answerIcon->sprite : nullptr);
    HideAfter(kAnswerSeconds);
}

void PlayerBalloon::ShowOkBalloon() {
    SetSpinner(false);
    ShowIcon(TrucoAnswerId::ACCEPT);
    // Has to precede HideAfter, which would otherwise arm nothing on a hidden balloon.
    Show();
    HideAfter(kAnswerSeconds);
}

void PlayerBalloon::ShowNegativeBalloon() {
    SetSpinner(false);
    ShowIcon(TrucoAnswerId::DECLINE);
    Show();
    HideAfter(kAnswerSeconds);
}

// Replaces a spinner, icon or sticker, and the caller's `seconds` replace any hide still pending,
// whether that was due sooner or later.
void PlayerBalloon::ShowBalloonText(const std::string& text, float seconds) {
    RemoveSticker();
    if (_answerIcon) _answerIcon->setEnabled(false);
    if (_loadingObj) _loadingObj->SetActive(false);
    Show();
    CancelHide();
    if (_trucoText) {
        _trucoText->setText(text);
        _trucoText->setEnabled(true);
    }
    HideAfter(seconds);
}

void PlayerBalloon::ShowBalloonSticker(StickersSignal signal) {
    auto path = BalloonSticker::Path(signal);
    // A value that is no signal or sticker (a peer's bad number) changes nothing.
    if (!path) return;
    ClearCaption();
    RemoveSticker();
    if (_answerIcon) _answerIcon->setEnabled(false);
    if (_loadingObj) _loadingObj->SetActive(false);

    auto sfx = BalloonSticker::SoundOf(signal);
    // Without a sound service the sticker still shows, silently; a source other than these two
    // plays nothing.
    if (auto* sound = VNTools::Sound()) {
        if (sfx.source == BalloonSticker::Source::Effects)
            sound->Play(sfx.sound);
        else if (sfx.source == BalloonSticker::Source::Voice)
            sound->PlayRuduredSound(sfx.sound);
    }

    Show();
    CancelHide();
    // Named after the last part of the path, so "A/B" gives "B". With no slash, npos + 1 wraps to
    // 0 and the whole path is used.
    auto* sticker = GameObject::Create(path->substr(path->rfind('/') + 1),
                                       _balloonObj ? _balloonObj.Get() : &gameObject());
    sticker->transform().setLocalPosition({-0.2f, -0.1f, 0});
    sticker->transform().setLocalScale({1.5f, 1.5f, 0});
    auto* renderer = sticker->AddComponent<SpriteRenderer>();
    renderer->sprite = SeatArt::Load(world(), *path);
    renderer->sortingOrder = BalloonSticker::kSortingOrder;
    stickerInstantiated = sticker;
    HideAfter(BalloonSticker::kSeconds);
}

bool PlayerBalloon::SpinnerShown() const {
    return _loadingObj && _loadingObj->activeSelf();
}
bool PlayerBalloon::CaptionShown() const {
    return _trucoText && _trucoText->enabled();
}

const std::string& PlayerBalloon::Caption() const {
    // Static, so the returned reference stays valid when there is no caption renderer.
    static const std::string empty;
    return _trucoText ? _trucoText->text() : empty;
}

bool PlayerBalloon::IconShown() const {
    return _answerIcon && _answerIcon->enabled();
}

// Gives the last sprite set even while the icon is disabled; IconShown tells whether it is on.
std::shared_ptr<platform::render::Sprite> PlayerBalloon::Icon() const {
    return _answerIcon ? _answerIcon->sprite : nullptr;
}

}  // namespace Varnel::Games
