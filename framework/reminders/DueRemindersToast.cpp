/*
 * Listens to the notification service's due event while enabled and passes each reminder to the
 * hub's toast. OnDisable needs the token from Add to undo the subscription, and subscribed_ keeps
 * it from removing one that was not made.
 */
#include "framework/reminders/DueRemindersToast.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "platform/engine/World.h"
#include "platform/notify/LocalNotifications.h"

void DueRemindersToast::OnEnable() {
    token_ = world().Service<platform::notify::LocalNotifications>().OnDue.Add(
        this, &DueRemindersToast::ShowReminder);
    subscribed_ = true;
}

void DueRemindersToast::OnDisable() {
    if (!subscribed_) return;
    if (auto* notes = world().FindService<platform::notify::LocalNotifications>())
        notes->OnDue.Remove(token_);
    subscribed_ = false;
}

void DueRemindersToast::ShowReminder(const platform::notify::Notification& reminder) {
    auto* messages = VNTools::Messages();
    auto* toast = messages ? messages->toast.Get() : nullptr;
    if (!toast) return;
    // A reminder without text shows its title alone, with no line break after it.
    toast->ShowMessage(reminder.text.empty() ? reminder.title : reminder.title + "\n" + reminder.text);
}
