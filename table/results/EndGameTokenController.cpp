/*
 * Shows the tokens won in two stages. LoadTokenInfo fills the labels and sends the match's tokens
 * flying toward the total; when that flight reports its end, FinishToward starts the two bonus
 * counters. The bonus amount waits in a field between the stages, and the subscription to the
 * flight's end serves one load only.
 */
#include "table/results/EndGameTokenController.h"

#include <charconv>
#include <string>

#include "framework/sound/Sound.h"
#include "platform/engine/GameObject.h"

namespace Varnel::Games {

void EndGameTokenController::LoadTokenInfo(int totalTokensToReceive, int totalTokensUpLevel,
                                           int totalDoubleTokensToReceive, int currentDoubleTokens) {
    gameObject().SetActive(true);
    auxCurrentDoubleTokens = currentDoubleTokens;
    auxTotalDoubleTokensToReceive = totalDoubleTokensToReceive;
    // Without this, a second load would leave two handlers on the flight and start the bonus
    // counters twice.
    Unsubscribe();
    if (auto* toward = towardController.Get()) {
        token_ = toward->OnFinishToward.Add([this] { FinishToward(); });
        subscribed_ = true;
    }
    if (_tokensText) _tokensText->setText(std::to_string(totalTokensToReceive));
    const bool bonus = totalDoubleTokensToReceive > 0;
    if (bonusPanel) bonusPanel->SetActive(bonus);
    if (bonus && _tokensBonusText) _tokensBonusText->setText(std::to_string(totalDoubleTokensToReceive));
    const int s = totalTokensUpLevel + totalTokensToReceive;
    auto* toward = towardController.Get();
    // With nothing to fly, or nothing to fly it with, the total is written at once.
    if (s <= 0 || !toward) {
        if (_tokensTotalText) _tokensTotalText->setText(std::to_string(s));
        return;
    }
    auto* start = bonusPanel ? bonusPanel->GetComponent<platform::ui::RectTransform>() : nullptr;
    toward->InstantiateTrophy(s, 0, start, Sound::Token_beggin_receive);
}

void EndGameTokenController::FinishToward() {
    Unsubscribe();
    // LoadTokenInfo activates the panel only for a bonus above 0, so its active state tells
    // whether there is anything to count.
    if (!bonusPanel || !bonusPanel->activeSelf()) return;
    int n = 0;
    if (_tokensTotalText) {
        // The total is read back from the label: "12" gives 12, and both counters start from that
        // same number.
        const std::string& text = _tokensTotalText->text();
        // A total that is no number counts from 0.
        if (std::from_chars(text.data(), text.data() + text.size(), n).ec != std::errc()) n = 0;
    }
    if (_pointsDecreasing)
        _pointsDecreasing->SetPoints(n, auxTotalDoubleTokensToReceive, CalcType::DECREASING);
    if (_pointsIncreasing)
        _pointsIncreasing->SetPoints(n, auxTotalDoubleTokensToReceive, CalcType::INCREASING);
}

void EndGameTokenController::ResetPanel() {
    Unsubscribe();
    gameObject().SetActive(false);
    auxCurrentDoubleTokens = 0;
    auxTotalDoubleTokensToReceive = 0;
}

// Can be called repeatedly: after the first call the flag is false, so a stale token isn't removed
// again.
void EndGameTokenController::Unsubscribe() {
    if (subscribed_)
        if (auto* toward = towardController.Get()) toward->OnFinishToward.Remove(token_);
    subscribed_ = false;
}

}  // namespace Varnel::Games
