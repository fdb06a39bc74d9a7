/*
 * Compares the clock's date with the one kept in the player records and, when they differ, resets
 * the daily values, updates the play streak, raises the update events and saves the new date. The
 * saved date is the only memory of a finished reset, so a second check on the same day does
 * nothing.
 */
#include "framework/time/VNGameTimers.h"

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/settings/VNActionEvents.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"

using Int = IPlayerRecords::GameUtilsInt;
using Bool = IPlayerRecords::GameUtilsBool;
using Achievement = IPlayerRecords::AchievementsEnum;

void VNGameTimers::Awake() {
    VNTools::Register<VNGameTimers>(this);
}
void VNGameTimers::OnDestroy() {
    VNTools::Unregister<VNGameTimers>(this);
}

int VNGameTimers::DaysOff(DateTime today, int daySaved, int yearSaved) {
    if (yearSaved <= 0) {
        // Day 365 saved and day 1 today give 1 - 365 = -364, and adding 365 makes that a gap of 1.
        int gap = today.DayOfYear() - daySaved;
        return gap < 0 ? gap + 365 : gap;
    }
    // Day 1 is 1 January itself, hence the minus one: day 366 of 2024 becomes 31 December, one day
    // before 1 January 2025.
    auto saved = DateTime(yearSaved, 1, 1).AddDays(daySaved - 1);
    return static_cast<int>((today.Date().Ticks() - saved.Ticks()) / DateTime::kTicksPerDay);
}

void VNGameTimers::CheckDate() {
    int scene = world().scenes().activeScene().index;
    if (scene == static_cast<int>(TrucoScene::SPLASH) || scene == static_cast<int>(TrucoScene::LOGIN)) return;
    auto* records = VNTools::Get<IPlayerRecords>();
    if (!records) return;
    auto today = IOnlineTime::Now();
    // The same calendar day (the year too, so a date a year later still counts as a new day).
    int yearSaved = records->GetUtilsInt(Int::YearSaved);
    bool sameDay = today.DayOfYear() == records->GetUtilsInt(Int::DaySaved) &&
                   (yearSaved <= 0 || yearSaved == today.Year());
    if (sameDay) return;

    records->SetBoolValue(Bool::CanReceiveMissions, true);
    records->SetBoolValue(Bool::DailyAlreadyBought, false);
    records->SetCanCollect(false);
    records->SetBoolValue(Bool::HaveDailyReward, true);
    records->SetIntValues(Int::WheelReward, 4);
    // Must come before the saves below: it reads the old date, and with today's already stored the
    // gap would be 0 and the streak lost.
    SetTotalDaysOff();
    if (auto* events = VNTools::ActionEvents()) {
        events->UpdateDaily();
        events->UpdateMissions();
    }
    records->SetIntValues(Int::DaySaved, today.DayOfYear());
    records->SetIntValues(Int::MonthSaved, today.Month());
    records->SetIntValues(Int::YearSaved, today.Year());
}

void VNGameTimers::SetTotalDaysOff() {
    auto* records = VNTools::Get<IPlayerRecords>();
    if (!records) return;
    int gap = DaysOff(IOnlineTime::Now(), records->GetUtilsInt(Int::DaySaved),
                      records->GetUtilsInt(Int::YearSaved));
    // Only a gap of exactly one day extends the streak; any other value clears it.
    if (gap == 1)
        records->SetAchievement(Achievement::PlayGameEveryDay, 1);
    else
        records->ResetAchievementTotal(Achievement::PlayGameEveryDay);
    records->ResetAchievementTotal(Achievement::PlayGamesAtDay);
    records->SetIntValues(Int::TotalDaysOff, gap);
}
