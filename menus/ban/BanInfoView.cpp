/*
 * Turns the violation entries in the player's database node into one end tick and keeps the two
 * buttons and the countdown labels in line with it. A report from the listener goes through
 * ViolationChanged to SetBanTime, which stores the end; LateUpdate then counts it down and clears
 * it. endTicks_ is the shared state, with 0 meaning no ban. BanCheck reaches the view through the
 * VNTools registry, so it sees a ban only while the view is enabled.
 */
#include "menus/ban/BanInfoView.h"

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNDataBase.h"
#include "framework/time/TimersController.h"
#include "menus/ban/BanTexts.h"
#include "platform/backend/Backend.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"

using platform::engine::Log;

std::int64_t BanInfoView::Now() {
    return IOnlineTime::Now().Ticks();
}

std::int64_t BanInfoView::RemainingTicks() const {
    return BanRules::RemainingTicks(endTicks_, Now());
}

std::string BanInfoView::RemainingText() const {
    return TimersController::ConvertTime(BanRules::RemainingSeconds(endTicks_, Now()));
}

void BanInfoView::Start() {
    Init();
    CheckButton();
}

void BanInfoView::OnEnable() {
    VNTools::Register<BanInfoView>(this);
    auto* backend = world().FindService<platform::backend::Backend>();
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    // Without a backend or a signed-in account there is nothing to listen to; listener_ stays 0
    // and OnDisable skips Off.
    if (!backend || !user || user->AccountUid.empty()) return;
    auto* db = VNTools::Db();
    const std::string root = db ? db->BackendRootUsersKey : std::string("Players");
    DBRef_Main = backend->database().Child(root + "/" + user->AccountUid + "/Violations");
    listener_ = DBRef_Main.OnValue([this](const platform::backend::DbEvent& e) { ViolationChanged(e); });
}

void BanInfoView::OnDisable() {
    if (listener_) DBRef_Main.Off(listener_);
    // Zeroed so that the second run, when OnDestroy follows a normal disable, does not call Off
    // again.
    listener_ = 0;
    VNTools::Unregister<BanInfoView>(this);
}

void BanInfoView::OnDestroy() {
    OnDisable();
    BaseView::OnDestroy();
}

void BanInfoView::ViolationChanged(const platform::backend::DbEvent& event) {
    if (event.failed()) {
        Log::Error("Violations: {}", event.error);
        // A failed report leaves the present ban and buttons as they were.
        return;
    }
    std::vector<Violations> entries;
    for (const auto& child : event.snapshot.Children()) {
        auto entry = BanRules::Parse(child.Value());
        // One bad entry does not hide the others.
        if (!entry) {
            Log::Warning("Violations: the entry {} cannot be read", child.Key());
            continue;
        }
        Log::Info("{} --- {}", entry->ViolationID, entry->ViolationDateTime);
        entries.push_back(std::move(*entry));
    }
    // No entry changes nothing: a running ban keeps counting.
    if (auto newest = BanRules::GetLastViolation(entries)) SetBanTime(*newest);
}

void BanInfoView::SetBanTime(const Violations& newest) {
    const auto state = BanRules::Evaluate(newest, Now());
    // Replaces the earlier end even when the new one is 0, so a newer entry that is already served
    // lifts an older ban.
    endTicks_ = state.endTicks;
    if (state.startAhead)
        ahead_ = newest;
    else
        ahead_.reset();
    CheckButton();
    if (banned()) {
        const std::string text = RemainingText();
        for (auto& ref : _banTimerText)
            if (auto* label = ref.Get()) label->setText(text);
    }
}

void BanInfoView::CheckButton() {
    if (auto* play = _playButton.Get()) play->SetActive(!banned());
    if (auto* ban = _bannedButton.Get()) ban->SetActive(banned());
}

void BanInfoView::LateUpdate() {
    if (ahead_ && Now() > ahead_->ViolationDateTime) {
        // A copy is needed: SetBanTime assigns or resets ahead_, which would change the entry it
        // is still reading.
        const Violations entry = *ahead_;
        SetBanTime(entry);
    }
    if (!banned()) return;
    // One clock reading serves both the end check and the text, so they cannot disagree within a
    // frame.
    const std::int64_t now = Now();
    if (BanRules::RemainingTicks(endTicks_, now) <= 0) {
        endTicks_ = 0;
        CheckButton();
        return;
    }
    const std::string text = TimersController::ConvertTime(BanRules::RemainingSeconds(endTicks_, now));
    for (auto& ref : _banTimerText)
        if (auto* label = ref.Get()) label->setText(text);
}

namespace BanCheck {

std::optional<std::string> OnlineRefusal() {
    auto* view = VNTools::Get<BanInfoView>();
    // Asks for the time left instead of banned(), so a ban that ran out since the last frame no
    // longer refuses.
    if (!view || view->RemainingTicks() <= 0) return std::nullopt;
    return platform::engine::Format(BanTexts::kRefused, view->RemainingText());
}

bool RefuseOnline() {
    auto refusal = OnlineRefusal();
    if (!refusal) return false;
    VNMessages::ShowToast(*refusal);
    return true;
}

}  // namespace BanCheck
