#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"

// The back stack: the close actions of the open panels, top at the end. The back key (Escape) and
// the top bar's return button run the top one, at most once per 0.4 s.
class VNBackButton : public platform::engine::Component {
  public:
    using BackEvent = std::shared_ptr<platform::engine::Event<>>;
    static constexpr float kRepeatDelay = 0.4f;
    static constexpr float kHomeStep = 0.1f;

    float timeToClose = 0;
    std::vector<BackEvent> backEvents;
    bool buttonBlocked = false;
    bool closingAll = false;

    void AddEvent(BackEvent event);
    // Pops the event only when it is the top one.
    void RemoveEvent(const BackEvent& event);
    // The action under every panel (the home's own): run when no panel is open, never popped, and
    // left alone by ReturnHome. ClearList drops it; Clear drops it only while it is still `event`.
    void SetBottomEvent(BackEvent event) { bottomEvent_ = std::move(event); }
    void ClearBottomEvent(const BackEvent& event);
    const BackEvent& bottomEvent() const { return bottomEvent_; }
    int TotalOpened() const { return static_cast<int>(backEvents.size()); }
    void ClickReturn();
    // Closes every open panel, one per 0.1 s, the first with its click and the rest silently.
    void ReturnHome();
    void BlockReturn(bool blocked) { buttonBlocked = blocked; }
    void ClearList();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

  private:
    bool CanReturn() const;
    // Runs the top action; pops it when it is empty or popped nothing itself, so the stack never stalls.
    void RunTop();
    platform::engine::Routine ReturnHomeRoutine();
    BackEvent bottomEvent_;
};
