/*
 * Runs the splash screen's bar, status text and delayed help buttons. Enabling resets the visible
 * state, and Update counts towards the delay and then reveals both buttons. Progress arrives in
 * two forms: AddPercent accumulates into a base value, while SetSliderValue moves the bar without
 * touching that base, so a scene load can fill the rest from there. The reload button hands over
 * to the game reset.
 */
#include "framework/sceneflow/SplashSeasonView.h"

#include <exception>

#include "framework/hub/IGameEvents.h"
#include "framework/hub/IGameReset.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/BaseView.h"
#include "framework/sceneflow/SceneFlowTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

void SplashSeasonView::CheckSeason() {
    auto* events = VNTools::Get<IGameEvents>();
    if (events && events->GetGameEvent(GameEvents::Christmas) && sprCrhistmas)
        if (auto* image = backgroundImage.Get()) {
            image->sprite = sprCrhistmas;
            // White is the neutral tint, so the festive sprite shows in its own colours.
            image->color = platform::engine::Color::White();
        }
}

void SplashSeasonView::OnEnable() {
    CheckSeason();
    // Makes the reload button usable again after a restart has brought the splash back.
    restarting = false;
    if (auto* c = _canvas.Get()) {
        c->interactable = true;
        c->blocksRaycasts = true;
    }
    if (auto* s = sliderTimer.Get()) {
        s->setMaxValue(1);
        s->SetValueWithoutNotify(0);
    }
    SetText(std::string(SceneFlowTexts::kConnecting));
}

void SplashSeasonView::Start() {
    if (auto* b = _ReportButton.Get()) reportToken_ = b->onClick.Add([this] { ReportButton(); });
    if (auto* b = _ReloadButton.Get()) reloadToken_ = b->onClick.Add([this] { ReloadButton(); });
}

void SplashSeasonView::OnDestroy() {
    if (auto* b = _ReportButton.Get()) b->onClick.Remove(reportToken_);
    if (auto* b = _ReloadButton.Get()) b->onClick.Remove(reloadToken_);
}

void SplashSeasonView::Update() {
    // Once the buttons have been revealed, the countdown has nothing left to do.
    if (showReport) return;
    if (timeToReport < kReportDelay) timeToReport += world().clock().deltaTime();
    if (timeToReport >= kReportDelay) {
        showReport = true;
        if (auto* b = _ReportButton.Get()) b->gameObject().SetActive(true);
        if (auto* b = _ReloadButton.Get()) b->gameObject().SetActive(true);
    }
}

void SplashSeasonView::OnDisable() {
    if (auto* s = sliderTimer.Get()) s->SetValueWithoutNotify(0);
    // A support panel opened by the report button closes together with the splash.
    if (auto* support = supportView.Get()) support->Hide(false);
    if (auto* c = _canvas.Get()) {
        c->interactable = false;
        c->blocksRaycasts = false;
    }
}

void SplashSeasonView::AddPercent(float value) {
    // The argument is in percent while the bar runs from 0 to 1: calls with 10 and 15 on a base of
    // 0 give 0.25.
    percertBase += value / 100;
    SetSliderValue(percertBase);
}

void SplashSeasonView::SetSliderValue(float value) {
    if (auto* s = sliderTimer.Get()) s->SetValueWithoutNotify(value);
}

void SplashSeasonView::SetText(const std::string& text) {
    try {
        if (auto* label = textPorcent.Get()) label->setText(text);
    } catch (const std::exception& e) {
        platform::engine::Log::Error("error {}", e.what());
    }
}

void SplashSeasonView::ReportButton() {
    if (auto* support = supportView.Get()) support->Show();
}

void SplashSeasonView::ReloadButton() {
    // Repeated presses are dropped until the next OnEnable, so one restart is requested at a time.
    if (restarting) return;
    restarting = true;
    timeToReport = 0;
    if (auto* reset = VNTools::Get<IGameReset>()) reset->ResetGame();
}
