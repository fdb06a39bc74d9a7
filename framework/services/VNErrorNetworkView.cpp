/*
 * Shows and hides the connection-error panel. CheckConnection probes the network and opens the
 * panel on failure; the button resets the game through VNScenes and closes it again. Both go
 * through SetCanvas, which keeps visibility and input in step.
 */
#include "framework/services/VNErrorNetworkView.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/StartupSettings.h"
#include "platform/engine/GameObject.h"
#include "platform/http/Probe.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"

using namespace platform;

void VNErrorNetworkView::Awake() {
    VNTools::Register<VNErrorNetworkView>(this);
}
void VNErrorNetworkView::OnDestroy() {
    VNTools::Unregister<VNErrorNetworkView>(this);
}

void VNErrorNetworkView::Start() {
    if (auto* button = _ClickButton.Get()) button->onClick.Add([this] { ClickButton(); });
}

void VNErrorNetworkView::ClickButton() {
    if (auto* scenes = VNTools::Scene()) scenes->ResetGame();
    SetCanvas(false);
}

void VNErrorNetworkView::SetCanvas(bool active) {
    // Set even when no canvas is assigned, so Showing() reports the requested state.
    showing_ = active;
    if (active)
        if (auto* messages = VNTools::Messages())
            if (auto* panel = messages->panel.Get(); panel && panel->active) panel->CloseMessage(false);
    if (auto* canvas = _canvas.Get()) {
        // Alpha alone would only hide the canvas; input is switched with it so that a hidden panel
        // does not catch touches.
        canvas->alpha = active ? 1 : 0;
        canvas->interactable = active;
        canvas->blocksRaycasts = active;
    }
    // Runs for both states, so a caller that wants the connection part must turn it on after
    // SetCanvas, as CheckConnection does.
    SetPanelConnection(false);
}

void VNErrorNetworkView::SetPanelConnection(bool active) {
    if (auto* panel = panelConnection.Get()) panel->SetActive(active);
}

engine::Routine VNErrorNetworkView::CheckConnection() {
    auto probe =
        http::MakeProbe(world().Service<http::HttpClient>(), world().Service<StartupSettings>().probeUrl);
    auto request = probe->Fetch(kProbeTimeout);
    auto* pending = request.get();
    co_await engine::WaitWhile{[pending] { return !pending->isDone(); }};
    // A good answer changes nothing: a panel that is already open stays open.
    if (request->response().ok()) co_return;
    SetCanvas(true);
    SetPanelConnection(true);
}

void VNErrorNetworkView::OnConnected() {
    if (checking_) StopRoutine(checking_);
}
