/*
 * Shows and hides a text balloon through its canvas group, with a timer that closes it again.
 * Opening goes in a fixed order: close the other balloon, drop the old timer, show, start a new
 * timer, then fill in the text. Subclasses supply the text and the other balloon.
 */
#include "progression/trophyroad/InfoBalloonPanel.h"

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/trophyroad/TrophyRoadTexts.h"

void InfoBalloonPanel::Awake() {
    if (auto* button = openButton.Get()) openToken_ = button->onClick.Add([this] { Open(); });
    if (auto* button = closeButton.Get()) closeToken_ = button->onClick.Add([this] { Close(); });
    // Start hidden, whatever state the canvas group was built with.
    SetShown(false);
}

void InfoBalloonPanel::OnDestroy() {
    if (auto* button = openButton.Get()) button->onClick.Remove(openToken_);
    if (auto* button = closeButton.Get()) button->onClick.Remove(closeToken_);
}

void InfoBalloonPanel::Open() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    if (auto* other = Other()) other->Close();
    // Without this, reopening after 3 s would let the first timer close the balloon 1 s later.
    if (closing_) CancelInvoke(closing_);
    SetShown(true);
    closing_ = Invoke([this] { Close(); }, kCloseAfter);
    // The text is asked for on each opening, so a changed charge count shows up next time.
    if (auto* text = descriptionText.Get()) text->setText(Text());
}

void InfoBalloonPanel::Close() {
    if (closing_) CancelInvoke(closing_);
    // Zero means that no timer is pending.
    closing_ = 0;
    SetShown(false);
}

void InfoBalloonPanel::SetShown(bool shown) {
    open_ = shown;
    if (auto* group = canvasGroup.Get()) {
        group->alpha = shown ? 1.f : 0.f;
        group->interactable = shown;
        group->blocksRaycasts = shown;
    }
}

std::string InfoTrophyChargePanel::ChargesText(int charges) {
    std::string text = TrophyRoadTexts::kChargesIntro;
    // Zero or a negative count leaves just the introduction.
    if (charges > 0)
        text += TrophyRoadTexts::kChargesOwnedBefore + std::to_string(charges) +
                TrophyRoadTexts::kChargesOwnedAfter;
    return text;
}

std::string InfoTrophyChargePanel::Text() const {
    auto* profile = VNTools::Profile();
    auto* charge = profile ? profile->TrophyCharge() : nullptr;
    return ChargesText(charge ? static_cast<int>(charge->Charges) : 0);
}
