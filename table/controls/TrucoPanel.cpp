/*
 * Puts a truco call or the match point question to the local player and hands the chosen answer to
 * the caller's callback. Both requests go through Open, which shows the view, stores the callback,
 * fills in the texts and picture and starts the countdown. A button tap ends in Answer, which runs
 * the callback and closes the panel. A countdown that runs out goes straight to ClosePanel, which
 * drops the callback unused. Awake has to come first, as it wires the buttons and fills the
 * message maps.
 */
#include "table/controls/TrucoPanel.h"

#include <cmath>

#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/Animator.h"
#include "platform/engine/Format.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/controls/ControlsTexts.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::Ref;
namespace T = ControlsTexts;

namespace {
constexpr const char* kShowTrigger = "SHOW";

void PlayClick() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
}
}  // namespace

void TrucoPanel::Awake() {
    Init();
    Ref<TrucoPanel> self(this);
    // An unset button is skipped. The handler looks the panel up through a Ref, so a click that
    // comes after the panel is gone does nothing. The token is kept for OnDestroy.
    auto wire = [&](const Ref<platform::ui::Button>& ref, TrucoAnswerId answer) {
        if (auto* button = ref.Get())
            answerButtons_.emplace_back(ref, button->onClick.Add([self, answer] {
                if (auto* panel = self.Get()) {
                    PlayClick();
                    panel->Answer(answer);
                }
            }));
    };
    wire(_raiseButton, TrucoAnswerId::RAISE_VALUE);
    wire(_acceptButton, TrucoAnswerId::ACCEPT);
    wire(_declineButton, TrucoAnswerId::DECLINE);
    FillMaps();
}

void TrucoPanel::OnDestroy() {
    if (_tweener) _tweener->Kill();
    for (auto& [ref, token] : answerButtons_)
        if (auto* button = ref.Get()) button->onClick.Remove(token);
    answerButtons_.clear();
    BaseView::OnDestroy();
}

void TrucoPanel::FillMaps() {
    using platform::engine::Format;
    // Keyed by the stake before the call: at NORMAL the question is about truco, at TRIPLE about
    // twelve. MAX has no entry and falls back to the missing message.
    _messages = {{TurnPoints::NORMAL, Format(T::messageFormat, T::trucoMessage)},
                 {TurnPoints::TRUCO, Format(T::messageFormat, T::sixMessage)},
                 {TurnPoints::DOUBLE, Format(T::messageFormat, T::nineMessage)},
                 {TurnPoints::TRIPLE, Format(T::messageFormat, T::twelveMessage)}};
    // Keyed one step higher, as TrucoRequested looks it up: a call at NORMAL finds TRUCO and
    // offers six, a call at TRIPLE finds MAX and has nothing to offer.
    _messagesUpgrade = {{TurnPoints::TRUCO, Format(T::messageUpgradeFormat, T::upgradeSixMessage)},
                        {TurnPoints::DOUBLE, Format(T::messageUpgradeFormat, T::upgradenineMessage)},
                        {TurnPoints::TRIPLE, Format(T::messageUpgradeFormat, T::twelveMessage)},
                        {TurnPoints::MAX, T::missingMessage}};
}

std::string TrucoPanel::Message(TurnPoints stake) const {
    auto it = _messages.find(stake);
    return it == _messages.end() ? T::missingMessage : it->second;
}

std::string TrucoPanel::MessageUpgrade(TurnPoints stake) const {
    auto it = _messagesUpgrade.find(stake);
    return it == _messagesUpgrade.end() ? T::missingMessage : it->second;
}

void TrucoPanel::TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) {
    // A stake off the table (a bad value from the network) finds no entry and reads "---".
    auto raised = static_cast<TurnPoints>(static_cast<std::int64_t>(info.Points) + 1);
    Open(Message(info.Points), MessageUpgrade(raised), info.Timer, std::move(callback), info.TruqueiroID,
         info.CanRaise);
}

void TrucoPanel::MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) {
    // The buttons speak in TrucoAnswerId, so the answer is narrowed to a bool here: ACCEPT gives
    // true, anything else false.
    auto answer = [callback = std::move(callback)](TrucoAnswerId id) {
        if (callback) callback(id == TrucoAnswerId::ACCEPT);
    };
    Open(T::matchPointMessage, "", info.Timer, answer, kMatchPointCharacter, false);
}

void TrucoPanel::Open(const std::string& question, const std::string& raiseLabel, float time,
                      std::function<void(TrucoAnswerId)> callback, int characterId, bool canRaise) {
    Show();
    if (auto* raise = _raiseButton.Get()) raise->gameObject().SetActive(canRaise);
    _onRespond = std::move(callback);
    if (auto* text = _messageText.Get()) text->setText(question);
    if (auto* text = _messageUpgradeText.Get()) text->setText(raiseLabel);
    // The caller's first catalogue picture; a character without one leaves the last picture up.
    if (auto* image = _imagePlayer.Get())
        if (auto sprite = SeatCatalogue::Of(world()).CharacterSprite(characterId)) {
            image->sprite = std::move(sprite);
            image->color = platform::engine::Color::White();
        }
    StartCountdown(time);
}

void TrucoPanel::StartCountdown(float time) {
    // A request may open over a running countdown, whose completion would otherwise close the new
    // question early.
    if (_tweener) _tweener->Kill();
    // A time that is no time (negative, not a number) runs out at once.
    if (!(time > 0)) time = 0;
    if (auto* fill = _timerSlider.Get()) fill->setFillAmount(1);
    if (auto* text = _timeSliderText.Get()) text->setText(fmt::format("{}", time));
    Ref<TrucoPanel> self(this);
    // The tween takes the fraction left from 1 to 0 over the given seconds. The label shows that
    // fraction times ten, rounded: 7.5 seconds into 15, v is 0.5 and it reads 5.
    _tweener = platform::anim::TweenFloat(1, 0, time, [self](float v) {
        auto* panel = self.Get();
        if (!panel) return;
        if (auto* fill = panel->_timerSlider.Get()) fill->setFillAmount(v);
        if (auto* text = panel->_timeSliderText.Get()) text->setText(fmt::format("{}", std::lround(v * 10)));
    });
    _tweener->SetTarget(&gameObject());
    _tweener->OnComplete([self] {
        if (auto* panel = self.Get()) panel->ClosePanel();
    });
}

void TrucoPanel::Answer(TrucoAnswerId answer) {
    // A second tap after the panel has closed stops here.
    if (!shown()) return;
    auto callback = std::move(_onRespond);
    // A moved-from std::function has unspecified content, so it is emptied explicitly.
    _onRespond = nullptr;
    if (callback) callback(answer);
    ClosePanel();
}

void TrucoPanel::ClosePanel() {
    // The countdown of this opening ends with it, so it cannot close a later one.
    if (_tweener) {
        // Taken out of the member first, so a nested ClosePanel would find no countdown to stop.
        auto tween = std::move(_tweener);
        tween->Kill();
    }
    _onRespond = nullptr;
    if (shown()) Hide(false);
}

void TrucoPanel::CheckOpenPanel() {
    if (auto* animator = animPanel.Get()) animator->SetTrigger(kShowTrigger);
    // The back key must not dismiss a question that still waits for its answer.
    if (auto* back = VNTools::BackButton()) back->BlockReturn(true);
}

void TrucoPanel::CheckClosePanel() {
    if (auto* back = VNTools::BackButton()) back->BlockReturn(false);
}

}  // namespace Varnel::Games
