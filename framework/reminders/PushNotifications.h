#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/reminders/NotificationText.h"
#include "framework/reminders/Push.h"
#include "platform/engine/Component.h"

// Works out a week of reminders from the online time when it starts: weekday mornings at 09:00 and
// lunchtimes at 13:00, a Monday evening and a Saturday noon, each with a text drawn from its list.
// They reach the device's notifications only while the push setting is on; each start first drops
// the entries of the start before, so restarts never double them.
class PushNotifications : public platform::engine::Component {
  public:
    // Set by the scene; an empty list schedules nothing.
    std::vector<NotificationText> dailyMorningPush;
    std::vector<NotificationText> pushMonday;
    std::vector<NotificationText> dailyPushLunch;
    std::vector<NotificationText> weekendJerk;
    std::vector<NotificationText> randomPush;

    void GetDailyMorningPush();
    void GetPushMonday();
    void GetDailyPushLunch();
    void GetPushSaturday();
    void SetPushNotification(Push kind, float delaySeconds);
    void SaveNotification(const std::string& title, const std::string& text, Push kind, float delaySeconds);

    void Start() override;

  private:
    void Weekdays(Push kind, int hour);
    void NextWeekday(Push kind, int weekday, int hour);
    void CancelEarlier();
    const std::vector<NotificationText>& ListOf(Push kind) const;
};
