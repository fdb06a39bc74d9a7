/*
 * Shows the trophy total, rank badge, next reward and alarm in the menu header, and takes in
 * trophies won in a match. The menu chain calls StartIfDue, which credits pending points and
 * starts the slider animation; when that ends, Finished redraws the header and hands control back
 * to the chain. The records are updated before the animation starts, so the animation is just
 * display and the old total is kept aside for it.
 */
#include "progression/trophyroad/TrophyHeaderView.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/popup/AlarmView.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/SliderAnimVN.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/trophyroad/TrophyRoadRules.h"
#include "progression/trophyroad/TrophyRoadView.h"

using namespace TrophyRoadRules;

namespace {
// Points into the player's own record, so writes through it change the record; null without a
// profile or user.
TrophyRoadData* Road() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    return user ? &user->TrophyRoadData : nullptr;
}
// A snapshot: later changes to the record do not show in it, and a missing record gives default
// progress.
TrophyProgress Progress() {
    auto* road = Road();
    return road ? TrophyProgress::Read(*road) : TrophyProgress{};
}
}  // namespace

void TrophyHeaderView::Start() {
    UpdateButtonData("");
}

void TrophyHeaderView::OnEnable() {
    if (auto* slider = sliderPointsAnim.Get()) {
        // Reaching a new tier during the animation turns the open button golden.
        levelUpToken_ = slider->LevelUp.Add([this] { UpdateTrophyRoadGolden(); });
        finishToken_ = slider->FinishAnim.Add([this] { Finished(); });
    }
    if (auto* button = openButton.Get())
        openToken_ = button->onClick.Add([this] {
            if (auto* road = roadView.Get()) road->Show();
        });
}

void TrophyHeaderView::OnDisable() {
    if (auto* slider = sliderPointsAnim.Get()) {
        slider->LevelUp.Remove(levelUpToken_);
        slider->FinishAnim.Remove(finishToken_);
    }
    if (auto* button = openButton.Get()) button->onClick.Remove(openToken_);
}

void TrophyHeaderView::JoinChain(MenuChain& chain) {
    // The chain is remembered so that OnDestroy() can leave it; otherwise it could go on calling a
    // destroyed header.
    chain.Add(*this);
    joined_ = &chain;
}

void TrophyHeaderView::OnDestroy() {
    if (auto* chain = joined_.Get()) chain->Remove(*this);
    chain_ = nullptr;
}

void TrophyHeaderView::UpdateButtonData(const std::string&) {
    const auto p = Progress();
    if (auto* text = pointsText.Get()) text->setText(std::to_string(p.Points));
    // A running animation is left alone, since setting the slider here would make it jump.
    // Finished() calls this again to settle the final position.
    if (auto* slider = sliderPointsAnim.Get(); slider && !slider->animating()) {
        const auto position = SliderPosition(p.Points);
        slider->UpdateSlider(position[0], position[1]);
    }
    UpdateNextReward();
    UpdateBadgeImage();
    UpdateNotification();
}

void TrophyHeaderView::UpdateNextReward() {
    auto* image = nextRewardImage.Get();
    if (!image) return;
    // Rewards are taken in order, so the next one is the tier after the last collected: with
    // RewardTier 4 the header shows tier 5. After the last tier the picture is hidden.
    const int next = Progress().RewardTier + 1;
    image->gameObject().SetActive(next <= TrophyRoadTable::kTiers);
    if (auto* catalogue = TrophyRoadView::Definitions(); catalogue && next <= TrophyRoadTable::kTiers) {
        const auto def = TrophyRoadTable::GetTrophyRoadData(next);
        TrophyRoadView::SetPicture(image, ItemPicture(*catalogue, def), ItemIcon(def.item));
    }
}

void TrophyHeaderView::UpdateBadgeImage() {
    const auto badge = BadgeOfPoints(Progress().Points);
    if (auto* catalogue = TrophyRoadView::Definitions())
        TrophyRoadView::SetPicture(badgeImage.Get(), BadgePicture(*catalogue, badge.group),
                                   BadgeIcon(badge.group));
    if (auto* text = badgeLevelText.Get()) text->setText(badge.level);
    // Group 0 has no level to show beside its badge.
    if (auto* object = badgeLevelObj.Get()) object->SetActive(badge.group > 0);
}

void TrophyHeaderView::UpdateNotification() {
    if (auto* alarm = alarmView.Get()) alarm->SetAlarm(AlarmCount(Progress()));
}

void TrophyHeaderView::UpdateTrophyRoadNormal() {
    golden = false;
    if (auto* image = OpenButon.Get()) image->color = ButtonColors[0];
}

void TrophyHeaderView::UpdateTrophyRoadGolden() {
    golden = true;
    if (auto* image = OpenButon.Get()) image->color = ButtonColors[1];
}

bool TrophyHeaderView::StartIfDue(IMenuController& chain) {
    // Set before the intake starts, so that Finished() has a chain to return to whenever the
    // animation ends. It is cleared again when there is nothing to wait for.
    chain_ = &chain;
    if (ReceiveTrophies()) return true;
    chain_ = nullptr;
    return false;
}

bool TrophyHeaderView::ReceiveTrophies() {
    auto* road = Road();
    auto* profile = VNTools::Profile();
    auto* rules = VNTools::GameController();
    // Copied before the record is changed: the counter and slider need the old total as their
    // starting point.
    const auto progress = Progress();
    const int p = progress.PointsToReceive;
    const int pts = progress.Points;
    const auto position = SliderPosition(pts);
    auto* slider = sliderPointsAnim.Get();
    if (slider) slider->UpdateSlider(position[0], position[1]);
    // Read before it is cleared below, because the map's own points depend on it later. Clearing
    // comes before the early return, so a match that brought no points also uses up the flag.
    const bool fromMap = rules && rules->GetPlayingMap();
    // The map flag belongs to the match that left these points; it never outlives the intake.
    if (rules && fromMap) rules->SetPlayingMap(false);
    if (!road || !profile || p <= 0) {
        // Clears a leftover that is not a gain, such as a negative value, so it is not met again
        // on the next visit.
        if (road && road->PointsToReceive != 0) road->SetPointsToReceive(0);
        UpdateButtonData("");
        return false;
    }
    {
        // Emptying the pending points and crediting them are committed together. Saved apart, an
        // interruption between them could lose the trophies or pay them twice.
        RecordBatch batch(profile->writer());
        road->SetPointsToReceive(0);
        road->SetPoints(p);
        if (fromMap) {
            const auto level = static_cast<LevelSelected>(profile->User()->MainConfig.LevelSelected);
            // With no level selected there is no map record to credit, and just the road gets the
            // points.
            if (level != LevelSelected::none) profile->GetWorldLevel(level).AddPoints(p);
        }
        batch.Commit();
    }
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Trophy_beggin_receive);
    if (auto* fly = moveTowardsTrophy.Get())
        fly->InstantiateTrophy(p, pts, rectStartTrophyPos.Get(), Sound::Trophy_end_receive);
    // Redraws badge, reward and alarm from the new total; the slider and counter are then put back
    // to the old one where an animation will bring them up.
    UpdateButtonData("");
    // The counter counts up with the icons from the old total.
    if (auto* text = pointsText.Get(); text && moveTowardsTrophy.Get()) text->setText(std::to_string(pts));
    // Without a slider no FinishAnim would come and the chain would wait for ever. The points are
    // already credited, so it can simply go on.
    if (!slider) return false;
    slider->FeedSlider(position[0], p, SliderRequired(pts));
    slider->SetAnimation(nullptr, Sound::None, kSliderSpeed, true);
    // Tells the chain to wait; Finished() resumes it.
    return true;
}

// Also runs when the slider ends without a waiting chain, and then just redraws the header.
void TrophyHeaderView::Finished() {
    UpdateButtonData("");
    if (auto* chain = chain_) {
        // Cleared before the call, because CheckPoints() may lead back into StartIfDue(), which
        // sets it anew; clearing afterwards would wipe that out.
        chain_ = nullptr;
        chain->CheckPoints();
    }
}
