/*
 * Turns fixed weekday hours into delays from the online time and hands them to the local
 * notification service. Start first cancels the pending entries whose group names a Push kind,
 * then the four getters work out their moments through Weekdays or NextWeekday. Each moment goes
 * through SetPushNotification, which draws a text, and SaveNotification, which checks the push
 * setting. The kind's name is stored as the group, which is how the next start recognises these
 * entries.
 */
#include "framework/reminders/PushNotifications.h"

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/time/DateTimeExtensions.h"
#include "platform/engine/World.h"
#include "platform/notify/LocalNotifications.h"

namespace {

// Whole seconds from now to the target, truncated, as the delay of a reminder.
float DelayTo(DateTime target, DateTime now) {
    return static_cast<float>((target.Ticks() - now.Ticks()) / DateTime::kTicksPerSecond);
}

constexpr int kSunday = 0, kMonday = 1, kSaturday = 6;

// A hub without settings counts as push switched off.
bool PushOn() {
    auto* settings = VNTools::GameController();
    return settings && settings->GetPush();
}

}  // namespace

void PushNotifications::Start() {
    platform::notify::LocalNotifications::Batch batch(
        world().Service<platform::notify::LocalNotifications>());
    CancelEarlier();
    GetDailyMorningPush();
    GetPushMonday();
    GetDailyPushLunch();
    GetPushSaturday();
}

void PushNotifications::Weekdays(Push kind, int hour) {
    auto now = IOnlineTime::Now();
    auto day = now.Date();
    for (int i = 0; i < 7; ++i) {
        // Advancing first makes the run go from tomorrow to today's weekday next week. Seven days
        // in a row hold five working days, so five reminders come out whatever the starting day.
        day = day.AddDays(1);
        if (day.DayOfWeek() == kSaturday || day.DayOfWeek() == kSunday) continue;
        SetPushNotification(kind, DelayTo(day.AddSeconds(hour * 3600.0), now));
    }
}

// The latest such weekday on or before today, a week on.
void PushNotifications::NextWeekday(Push kind, int target, int hour) {
    auto now = IOnlineTime::Now();
    // From Wednesday 8 May 2024 with Monday as target, the week starts on 6 May and the reminder
    // falls on 13 May. On a Monday the start is today, so it goes to next week even if the hour is
    // still ahead.
    auto day = DateTimeExtensions::StartOfWeek(now, target).AddDays(7);
    SetPushNotification(kind, DelayTo(day.AddSeconds(hour * 3600.0), now));
}

void PushNotifications::GetDailyMorningPush() {
    Weekdays(Push::dailyMorningPush, 9);
}

void PushNotifications::GetDailyPushLunch() {
    Weekdays(Push::dailyPushLunch, 13);
}

void PushNotifications::GetPushMonday() {
    NextWeekday(Push::pushMonday, kMonday, 19);
}

void PushNotifications::GetPushSaturday() {
    NextWeekday(Push::weekendJerk, kSaturday, 12);
}

const std::vector<NotificationText>& PushNotifications::ListOf(Push kind) const {
    switch (kind) {
        case Push::dailyMorningPush:
            return dailyMorningPush;
        case Push::pushMonday:
            return pushMonday;
        case Push::dailyPushLunch:
            return dailyPushLunch;
        case Push::weekendJerk:
            return weekendJerk;
        // Both randomPush and values outside the enum end here, so there is a list to return in
        // every case.
        default:
            return randomPush;
    }
}

void PushNotifications::SetPushNotification(Push kind, float delaySeconds) {
    auto& list = ListOf(kind);
    if (list.empty()) return;
    int index = world().random().Range(0, static_cast<int>(list.size()));
    SaveNotification(list[index].Header, list[index].Description, kind, delaySeconds);
}

void PushNotifications::SaveNotification(const std::string& title, const std::string& text, Push kind,
                                         float delaySeconds) {
    if (!PushOn()) return;
    world().Service<platform::notify::LocalNotifications>().Schedule(
        title, text, delaySeconds, std::string(platform::engine::EnumName(kind)));
}

// Reminders of a start before (also with push switched off since) are dropped.
void PushNotifications::CancelEarlier() {
    auto& notes = world().Service<platform::notify::LocalNotifications>();
    // Entries whose group is not a kind's name belong to other senders and stay.
    for (auto& entry : notes.Pending())
        if (platform::engine::EnumFromName<Push>(entry.group)) notes.Cancel(entry.id);
}
