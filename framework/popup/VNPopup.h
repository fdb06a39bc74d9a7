#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"

// Small banners (an icon and a name) shown one after the other over every scene; the achievement
// record sends one for each tier reached. The banner never takes a touch.
class VNPopup : public platform::engine::Component {
  public:
    struct PopupData {
        PopupData(std::shared_ptr<platform::render::Sprite> sprIcon, std::string name, float time)
            : sprIcon(std::move(sprIcon)), name(std::move(name)), time(time) {}
        std::shared_ptr<platform::render::Sprite> sprIcon;
        std::string name;
        // Extra seconds on screen.
        float time = 0;
    };
    // Banners waiting or on screen; a send beyond it empties the waiting ones.
    static constexpr int kMaxQueued = 11;
    static constexpr const char* kControllerPath = "Popup/VNPopup";

    platform::engine::Ref<platform::ui::CanvasGroup> _popupCanvas;
    platform::engine::Ref<platform::ui::Image> _itemImage;
    platform::engine::Ref<platform::anim::Animator> _AnimPanel;
    platform::engine::Ref<platform::ui::Label> _AchievementNameText;
    // The banners waiting their turn (the one on screen is held apart).
    std::vector<PopupData> listPopups;
    float timeInterpol = 0;
    float delay = 1;
    bool isRunning = false;

    void SendPopup(PopupData data);
    void SetDelayPopups(float seconds) { delay = seconds; }
    // The banner on screen or loading, if any.
    const std::optional<PopupData>& shown() const { return shown_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine Display();
    void SetVisible(bool visible);
    void Trigger(const char* trigger);

    std::optional<PopupData> shown_;
    bool warnedNoAnimator_ = false;
    bool warnedNoIcon_ = false;
};
