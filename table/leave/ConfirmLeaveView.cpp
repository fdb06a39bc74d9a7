/*
 * Builds the leave question shut, connects it to its buttons and the back key, and carries out the
 * choice. Build fills in the references that Start then uses to subscribe, and OnDestroy undoes
 * those subscriptions. Leaving goes through Leave, which steps out of the room before it loads the
 * menu and does so once.
 */
#include "table/leave/ConfirmLeaveView.h"

#include "framework/hub/RemoteConfigEnum.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/sceneflow/VNScenes.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/TapArea.h"
#include "table/leave/ViewParts.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Log;

ConfirmLeaveView* ConfirmLeaveView::Build(GameObject& parent) {
    auto& control =
        ViewParts::PictureButton(parent, "LeaveControl", "Table/Leave/LeaveControl", {-460, 860}, {110, 110});

    auto& panel = ViewParts::Fill(parent, "ConfirmLeave");
    // Inactive while it is put together, and switched on only after the view's references are set.
    panel.SetActive(false);
    auto* group = panel.AddComponent<platform::ui::CanvasGroup>();
    // Being shut is a matter of the canvas group: the object itself is active after Build, but
    // invisible and deaf to touches.
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    // The dimmed table behind the question also keeps touches from reaching it.
    ViewParts::Picture(ViewParts::Fill(panel, "Dim"), "", platform::engine::Color(0, 0, 0, 0.6f));
    auto& frame = ViewParts::Rect(panel, "Frame", {0, 0}, {820, 520});
    ViewParts::Picture(frame, "Table/Leave/Frame");
    ViewParts::Text(frame, kQuestion, 44, {0, 110}, {740, 160}).setWrap(true);
    auto& leave = ViewParts::PictureButton(frame, "Leave", "Table/Leave/ButtonRed", {-190, -140}, {320, 110},
                                           kLeaveText);
    auto& keep = ViewParts::PictureButton(frame, "Continue", "Table/Leave/ButtonGreen", {190, -140},
                                          {320, 110}, kContinueText);

    auto* view = panel.AddComponent<ConfirmLeaveView>();
    view->_canvas = group;
    view->leaveButton = &leave;
    view->continueButton = &keep;
    // The control hangs under the parent, not the panel, so it stays visible while the question is
    // shut.
    view->_OpenButtons.push_back(platform::engine::Ref<platform::ui::Button>(&control));
    panel.SetActive(true);
    return view;
}

void ConfirmLeaveView::Start() {
    Init();
    if (auto* b = leaveButton.Get()) leaveToken_ = b->onClick.Add([this] { Leave(); });
    if (auto* b = continueButton.Get()) continueToken_ = b->onClick.Add([this] { Continue(); });
    // Under every panel that opens later, so the back key closes those first.
    backOpener_ = std::make_shared<platform::engine::Event<>>();
    // The event holds a checked reference instead of this, so a back key that arrives after the
    // view is gone does nothing.
    platform::engine::Ref<ConfirmLeaveView> self(this);
    backOpener_->Add([self] {
        if (auto* v = self.Get()) v->OpenFromBackKey();
    });
    if (auto* back = VNTools::BackButton()) back->AddEvent(backOpener_);
}

void ConfirmLeaveView::OnDestroy() {
    if (auto* b = leaveButton.Get()) b->onClick.Remove(leaveToken_);
    if (auto* b = continueButton.Get()) b->onClick.Remove(continueToken_);
    // Removes the same shared event that Start added. It is still null if Start never ran, hence
    // the second test.
    if (auto* back = VNTools::BackButton(); back && backOpener_) back->RemoveEvent(backOpener_);
    BaseView::OnDestroy();
}

void ConfirmLeaveView::OpenFromBackKey() {
    if (!shown()) Show();
}

void ConfirmLeaveView::Leave() {
    if (_leavingGame) return;
    // Set before anything is called, so a second tap or a call made from inside the hooks returns
    // at once.
    _leavingGame = true;
    if (leaveRoom) {
        leaveRoom();
    } else if (auto& client = world().Service<platform::rooms::Client>(); client.inRoom()) {
        // As an inactive member: the room may still take the player back.
        client.LeaveRoom(true);
    }
    // Comes after the room has been left, whichever way that was done. With neither a hook nor a
    // loader, the room stays left and the failure is logged.
    if (loadMenu) {
        loadMenu();
    } else if (auto* scenes = VNTools::Scene()) {
        scenes->Load(TrucoScene::MENU, LoadingType::trucoLoading, RemoteConfigEnum::Banner_Menu);
    } else {
        Log::Error("leaving the match: no scene loader to go back to the menu");
    }
}

void ConfirmLeaveView::SetTableInput(bool on) {
    // Areas that have been destroyed give null and are skipped.
    for (auto& ref : tableTouchAreas)
        if (auto* area = ref.Get()) area->setEnabled(on);
}

void ConfirmLeaveView::Continue() {
    Hide(true);
}

}  // namespace Varnel::Games
