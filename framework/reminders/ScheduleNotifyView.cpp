/*
 * Wires the confirm button to one path that stores the push setting and the flag, redraws the
 * toggle and hides the panel; closing without confirming stores only the flag.
 */
#include "framework/reminders/ScheduleNotifyView.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"

void ScheduleNotifyView::Awake() {
    Init();
    if (auto* button = btnConfirm.Get())
        confirmToken_ = button->onClick.Add([this] { SetPushNotification(); });
}

void ScheduleNotifyView::OnDestroy() {
    // The handler captures this, so it is removed by its token before the view is gone.
    if (auto* button = btnConfirm.Get()) button->onClick.Remove(confirmToken_);
    BaseView::OnDestroy();
}

void ScheduleNotifyView::SetPushNotification() {
    if (auto* settings = VNTools::GameController()) settings->SetPush(true);
    world().prefs().SetInt(kScheduleNotify, 1);
    if (configurationView) configurationView->UpdateSliderPush();
    Hide(false);
}

void ScheduleNotifyView::OnClosed() {
    world().prefs().SetInt(kScheduleNotify, 1);
}
