#include "framework/reminders/PushNotifications.h"

#include <chrono>

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/engine/World.h"
#include "platform/notify/LocalNotifications.h"

using namespace std::chrono;

namespace {

// Whole seconds from now to the target, truncated, as the delay of a reminder.
float DelayTo(sys_seconds target, std::int64_t nowTicks) {
    return static_cast<float>((IOnlineTime::ToTicks(target) - nowTicks) / IOnlineTime::kTicksPerSecond);
}

bool PushOn() {
    auto* settings = VNTools::GameController();
    return settings && settings->GetPush();
}

}  // namespace

void PushNotifications::Start() {
    CancelEarlier();
    GetDailyMorningPush();
    GetPushMonday();
    GetDailyPushLunch();
    GetPushSaturday();
}

std::int64_t PushNotifications::NowTicks() const {
    if (auto* time = VNTools::Get<IOnlineTime>()) return time->GetTimeTicks();
    return IOnlineTime::ToTicks(floor<seconds>(system_clock::now()));
}

void PushNotifications::Weekdays(Push kind, int hour) {
    auto now = NowTicks();
    auto day = floor<days>(IOnlineTime::FromTicks(now));
    for (int i = 0; i < 7; ++i) {
        day += days{1};
        weekday wd{day};
        if (wd == Saturday || wd == Sunday) continue;
        SetPushNotification(kind, DelayTo(day + hours{hour}, now));
    }
}

// The latest such weekday on or before today, a week on.
void PushNotifications::NextWeekday(Push kind, int target, int hour) {
    auto now = NowTicks();
    sys_days today = floor<days>(IOnlineTime::FromTicks(now));
    auto back = weekday{today} - weekday{static_cast<unsigned>(target)};
    auto day = today - back + days{7};
    SetPushNotification(kind, DelayTo(day + hours{hour}, now));
}

void PushNotifications::GetDailyMorningPush() {
    Weekdays(Push::dailyMorningPush, 9);
}

void PushNotifications::GetDailyPushLunch() {
    Weekdays(Push::dailyPushLunch, 13);
}

void PushNotifications::GetPushMonday() {
    NextWeekday(Push::pushMonday, Monday.c_encoding(), 19);
}

void PushNotifications::GetPushSaturday() {
    NextWeekday(Push::weekendJerk, Saturday.c_encoding(), 12);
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
    for (auto& entry : notes.Pending())
        if (platform::engine::EnumFromName<Push>(entry.group)) notes.Cancel(entry.id);
}
