/*
 * Builds a seat's name plate and runs its turn timer. BeginTurn sizes the bar from the segment
 * count, starts a tween that drains it and schedules the warning; EndTurn stops both and hides the
 * bars. The two depend on each other across turns: EndTurn leaves the bar's last width in place,
 * and the next BeginTurn reads it to decide whether a segment is won back. In between, burnStarted
 * and burned tell EndTurn whether the warning has begun and whether segments were lost.
 */
#include "table/seats/PlayerPanel.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/TapArea.h"
#include "table/seats/IPlayerInfoGameView.h"
#include "table/seats/SeatArt.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::render::DrawMode;
using platform::render::Sprite;
using platform::render::SpriteRenderer;

namespace {
constexpr const char* kFolder = "Panel";
// The full bar reaches from the burn offset left of the plate's centre to as far right of it.
constexpr float kFullWidth = 2 * PlayerPanel::kBurnOffset;
constexpr float kBarHeight = 0.2f;
constexpr float kBarY = -0.22f;

// The packaged picture anchored at its left edge, so a bar shrinks towards it.
std::shared_ptr<Sprite> LeftAnchored(const std::shared_ptr<Sprite>& sprite) {
    if (!sprite) return nullptr;
    // A new sprite is made, so the loaded one keeps its own pivot. The border goes along because
    // MakeBar draws the picture sliced.
    return Sprite::Create(sprite->texture(), sprite->rect(), {0, 0.5f}, sprite->pixelsPerUnit(),
                          sprite->border());
}

// The timer and burn bars can share one sorting order, because BeginTurn starts the burn bar
// exactly where the timer bar ends.
SpriteRenderer* MakeBar(GameObject& parent, const char* name, const std::string& art, int order) {
    auto* go = GameObject::Create(name, &parent);
    go->transform().setLocalPosition({-PlayerPanel::kBurnOffset, kBarY, 0});
    auto* bar = go->AddComponent<SpriteRenderer>();
    bar->sprite = LeftAnchored(SeatArt::Load(parent.world(), std::string(kFolder) + "/" + art));
    bar->drawMode = DrawMode::Sliced;
    bar->setSize({kFullWidth, kBarHeight});
    bar->sortingOrder = order;
    return bar;
}
}  // namespace

PlayerPanel* PlayerPanel::Create(GameObject& parent) {
    auto* root = GameObject::Create("PlayerPanel", &parent);
    auto* panel = root->AddComponent<PlayerPanel>();
    auto& world = root->world();

    auto* plate = root->AddComponent<SpriteRenderer>();
    plate->sprite = SeatArt::Load(world, std::string(kFolder) + "/NamePlate");
    plate->sortingOrder = 26;

    auto* avatar = GameObject::Create("PerfilImage", root);
    avatar->transform().setLocalPosition({-1.75f, 0, 0});
    avatar->transform().setLocalScale({0.5f, 0.5f, 1});
    panel->_perfilImage = avatar->AddComponent<SpriteRenderer>();
    panel->_perfilImage->sortingOrder = 27;

    auto* name = GameObject::Create("NameText", root);
    name->transform().setLocalPosition({0, 0.15f, 0});
    panel->_nameText = name->AddComponent<platform::render::TextRenderer>();
    panel->_nameText->size = {kFullWidth, 0.4f};
    panel->_nameText->settings.size = 0.3f;
    panel->_nameText->settings.bold = true;
    panel->_nameText->settings.wrap = false;
    // A player's name is shown as typed, never read as markup.
    panel->_nameText->settings.richText = false;
    panel->_nameText->sortingOrder = 28;

    panel->_slider = MakeBar(*root, "Slider", "TimerBar", 27);
    panel->_sliderBurn = MakeBar(*root, "SliderBurn", "TimerBurn", 27);

    auto* warning = GameObject::Create("Warning", root);
    panel->_warningSource = warning->AddComponent<platform::audio::AudioSource>();

    panel->tap_ = root->AddComponent<platform::ui::TapArea>();
    panel->tap_->size = {kFullWidth + 1.2f, 0.8f};
    panel->tap_->offset = {-0.3f, 0};
    panel->tap_->onTapped.Add(panel, &PlayerPanel::OnTapped);

    // Runs after the bars are linked, since Awake takes _maxWidth from _slider; without a slider
    // it stays 0 and the segments have no width.
    panel->Awake();
    return panel;
}

void PlayerPanel::Awake() {
    // Captured before any drain, because _slider's size later follows the time left.
    if (_slider) _maxWidth = SliderWidth();
    barCount_ = kMaxBar;
    SetIsTurn(false);
}

void PlayerPanel::OnDestroy() {
    // The tween's callbacks hold this panel, so it must not run on once the panel is gone.
    if (_tween) _tween->Kill();
    _tween.reset();
}

void PlayerPanel::SetBarCount(int count) {
    // At least one segment stays: 0 and -3 become 1, and 9 becomes 5. A count of 0 would give a
    // turn without any time.
    barCount_ = std::clamp(count, 1, kMaxBar);
}

void PlayerPanel::SetName(const std::string& name, int nameColor) {
    if (!_nameText) return;
    _nameText->setText(name);
    auto stops = SeatCatalogue::Of(world()).ColorFree(nameColor);
    // No colours for this id: the gradient is reset, or a plate given a new player would keep the
    // previous one's colours.
    if (stops.empty())
        _nameText->settings.gradient = {};
    else
        _nameText->settings.gradient =
            platform::render::TextGradient::Horizontal(stops.front(), stops.back());
}

void PlayerPanel::SetPlayerInfoData(const UserData& data) {
    // Without a view the record is dropped, not kept for later, so the view has to be linked
    // before this call.
    if (playerInfoGameView) playerInfoGameView->CreateInfo(data, index);
}

void PlayerPanel::SetPerfilSprite(std::shared_ptr<Sprite> sprite) {
    if (_perfilImage) _perfilImage->sprite = std::move(sprite);
}

void PlayerPanel::OnTapped() {
    if (playerInfoGameView) playerInfoGameView->OpenPlayer(index, _perfilImage.Get());
}

float PlayerPanel::SliderWidth() const {
    return _slider ? _slider->size().x : 0;
}
float PlayerPanel::BurnWidth() const {
    return _sliderBurn ? _sliderBurn->size().x : 0;
}

void PlayerPanel::SetSliderWidth(float width) {
    if (_slider) _slider->setSize({width, _slider->size().y});
}

// Only the bars' own objects are switched; their sizes stay as they are, which the win-back in
// BeginTurn needs.
void PlayerPanel::SetIsTurn(bool shown) {
    ismyTurn = shown;
    if (_slider) _slider->gameObject().SetActive(shown);
    if (_sliderBurn) _sliderBurn->gameObject().SetActive(shown);
}

// Example for a 15 s move timer with 3 of 5 segments: the full width 2.428 gives segments of
// 0.4856, so the bar is 1.4568 wide and the burn bar 0.9712, starting at x = 0.2428. The drain
// lasts 15 / 5 * 3 = 9 s and the warning comes after 7 s. A truco answer shows the whole bar but
// also lasts 9 s, so its bar shrinks faster.
void PlayerPanel::BeginTurn(float time, bool isRaiseTruco) {
    _isRaiseTruco = isRaiseTruco;
    SetIsTurn(true);

    // A seat that stopped its last timer with a fair part of the bar left wins a segment back.
    if (SliderWidth() >= kWinBackWidth && barCount_ <= kMaxBar - 1) ++barCount_;

    float segment = _maxWidth / static_cast<float>(kMaxBar);
    float width = isRaiseTruco ? _maxWidth : segment * static_cast<float>(barCount_);
    float burnWidth = isRaiseTruco ? 0 : segment * static_cast<float>(kMaxBar - barCount_);
    SetSliderWidth(width);
    if (_sliderBurn) {
        _sliderBurn->transform().setLocalPosition({width - kBurnOffset, kBarY, 0});
        _sliderBurn->setSize({burnWidth, _slider ? _slider->size().y : kBarHeight});
    }

    duration_ = std::max(0.0f, time) / static_cast<float>(kMaxBar) * static_cast<float>(barCount_);
    CancelWarning();
    // A drain of 2 s or less gets a delay of 0 instead of a negative one.
    warningId_ = Invoke(
        [this] {
            // The call has fired, so its id is cleared and a later CancelWarning has nothing stale
            // to cancel.
            warningId_ = 0;
            BurnWarning();
        },
        std::max(0.0f, duration_ - kWarningSeconds));

    // Two running tweens would both write the bar's width, so the old one goes first.
    if (_tween) _tween->Kill();
    _tween =
        platform::anim::TweenWidth(gameObject(), width, 0, duration_, [this](float w) { SetSliderWidth(w); });
    if (!isRaiseTruco) _tween->OnComplete([this] { Burn(); });
}

void PlayerPanel::CancelWarning() {
    if (warningId_ != 0) CancelInvoke(warningId_);
    warningId_ = 0;
}

void PlayerPanel::BurnWarning() {
    // Set ahead of the early returns, because EndTurn reads the flag even when no warning could be
    // played.
    burnStarted = true;
    if (_isRaiseTruco || !_warningSource) return;
    auto* sound = VNTools::Sound();
    if (!sound) return;
    const auto& clips = sound->Clips(Sound::Game_turn_out);
    if (clips.empty()) return;
    _warningSource->setVolume(sound->GetSound());
    _warningSource->PlayOneShot(clips.front());
}

// The last segment is never lost: 5 becomes 3, 3 and 2 become 1, and 1 stays. In that last case
// burned stays false.
void PlayerPanel::Burn() {
    int before = barCount_;
    if (barCount_ >= 3)
        barCount_ -= 2;
    else if (barCount_ == 2)
        barCount_ = 1;
    if (barCount_ != before) burned = true;
    // The time ran out: stopping the timer now is no rescue, whether segments burnt or not.
    burnStarted = false;
}

// A move ended after the warning but before the time-out plays the extinguish sound; once segments
// were lost it stays silent. Outside a turn that whole part is skipped, so a second call makes no
// sound.
void PlayerPanel::EndTurn() {
    if (ismyTurn) {
        CancelWarning();
        if (burned) {
            burned = false;
        } else if (burnStarted) {
            // Only this plate's warning stops: other seats' lines and effects play on.
            if (_warningSource) _warningSource->Stop();
            if (auto* sound = VNTools::Sound()) sound->Play(Sound::Fire_extinguish);
        }
    }
    burnStarted = false;
    if (_tween) _tween->Kill();
    _tween.reset();
    duration_ = 0;
    SetIsTurn(false);
}

}  // namespace Varnel::Games
