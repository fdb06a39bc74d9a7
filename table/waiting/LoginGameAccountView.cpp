/*
 * Builds and runs the sign-in panel, whose guest button starts a new player's record. Build
 * assembles the parts while the panel is inactive, Awake wires the clicks, and a press or an
 * account already connected leads to StartRecord. The clicked and recordStarted_ flags keep a
 * second press from starting another record until a failed sign-in resets them. The failure event
 * is subscribed only while the panel is enabled. Callbacks set on the view take the place of the
 * hub's services.
 */
#include "table/waiting/LoginGameAccountView.h"

#include "framework/hub/VNTools.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAuth.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/UiLayout.h"
#include "platform/backend/Auth.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "table/leave/ViewParts.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Ref;

LoginGameAccountView* LoginGameAccountView::Build(GameObject& parent) {
    auto& panel = ViewParts::Fill(parent, "LoginGameAccount");
    // Inactive until the references below are set, because Awake wires the clicks through them.
    panel.SetActive(false);
    auto* group = UiLayout::HiddenGroup(panel);
    ViewParts::Picture(ViewParts::Fill(panel, "Dim"), "", Color(0, 0, 0, 0.6f));
    auto& frame = ViewParts::Rect(panel, "Frame", {0, 0}, {820, 640});
    ViewParts::Picture(frame, "Table/Waiting/LoginFrame");
    ViewParts::Text(frame, kTitle, 46, {0, 210}, {740, 100}).setBold(true);
    auto& guest = ViewParts::PictureButton(frame, "Guest", "Table/Waiting/ButtonGreen", {0, 40}, {560, 120},
                                           kGuestText);
    auto& platformButton = ViewParts::PictureButton(frame, "Platform", "Table/Waiting/ButtonBlue", {0, -130},
                                                    {560, 120}, kPlatformText);
    auto* view = panel.AddComponent<LoginGameAccountView>();
    view->_canvas = group;
    view->_anonymousButton = &guest;
    view->_platformButtons.emplace_back(&platformButton);
    panel.SetActive(true);
    return view;
}

void LoginGameAccountView::Awake() {
    Init();
    if (auto* b = _anonymousButton.Get())
        wired_.emplace_back(_anonymousButton, b->onClick.Add([this] { AnonymousClick(); }));
    for (auto& ref : _platformButtons)
        if (auto* b = ref.Get()) {
            wired_.emplace_back(ref, b->onClick.Add([this] { PlatformClick(); }));
            b->gameObject().SetActive(false);
        }
}

void LoginGameAccountView::OnEnable() {
    auto* auth = VNTools::Get<VNAuth>();
    if (!auth) return;
    // Kept so that OnDisable removes the token from the very service that issued it. Without a
    // service it stays empty and OnDisable has nothing to remove.
    authEvents_ = auth;
    failedToken_ = auth->OnSignInFailed.Add([this] { OnSignInFailed(); });
}

void LoginGameAccountView::OnDisable() {
    if (auto* auth = static_cast<VNAuth*>(authEvents_.Get())) auth->OnSignInFailed.Remove(failedToken_);
    authEvents_ = nullptr;
}

void LoginGameAccountView::OnDestroy() {
    // Each token goes back to the button that issued it; a button that no longer resolves is
    // skipped.
    for (auto& [ref, token] : wired_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    wired_.clear();
    BaseView::OnDestroy();
}

void LoginGameAccountView::SetButtons(bool interactable) {
    if (auto* b = _anonymousButton.Get()) b->setInteractable(interactable);
    for (auto& ref : _platformButtons)
        if (auto* b = ref.Get()) b->setInteractable(interactable);
}

void LoginGameAccountView::CheckOpenPanel() {
    bool connected = false;
    // A set callback replaces the check of the service altogether. With neither, the account
    // counts as not connected and the panel waits for a press.
    if (accountConnected) {
        connected = accountConnected();
    } else if (auto* auth = VNTools::Get<VNAuth>(); auth && auth->GetAuth()) {
        connected = auth->GetAuth()->CurrentUser() != nullptr;
    }
    if (!connected) return;
    SetButtons(false);
    StartRecord();
}

void LoginGameAccountView::StartRecord() {
    // Set before the start, so a failure reported from inside the calls below already counts as
    // one.
    recordStarted_ = true;
    if (startRecord) {
        startRecord();
    } else if (auto* auth = VNTools::Get<VNAuth>()) {
        // A signed-in user has its record loaded; with no user, or no auth object, an anonymous
        // sign-in is made.
        if (auth->GetAuth() && auth->GetAuth()->CurrentUser())
            auth->LoadUser();
        else
            auth->SigninAnonymouslyAsync();
    } else {
        platform::engine::Log::Error("sign-in choice: no sign-in service");
    }
}

void LoginGameAccountView::AnonymousClick() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    // A repeated press still clicks audibly but stops here, before a second record could start.
    if (clicked) return;
    clicked = true;
    SetButtons(false);
    // The loading screen is asked for before the record starts.
    if (fakeLoading) {
        fakeLoading();
    } else if (auto* scenes = VNTools::Scene()) {
        scenes->FakeLoading(LoadingType::trucoLoading);
    }
    StartRecord();
}

void LoginGameAccountView::PlatformClick() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    clicked = true;
}

void LoginGameAccountView::OnSignInFailed() {
    // Without both a press and a started record there is nothing to undo, so the failure is
    // ignored.
    if (!clicked || !recordStarted_) return;
    clicked = false;
    recordStarted_ = false;
    SetButtons(true);
}

}  // namespace Varnel::Games
