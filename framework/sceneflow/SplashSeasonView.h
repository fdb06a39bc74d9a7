#pragma once
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}
namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Button;
class CanvasGroup;
class Image;
class Label;
class Slider;
}  // namespace platform::ui
class BaseView;

// The splash screen of the start-up: a progress bar, a status line, a seasonal background, and after
// 22 s a report button and a reload button for a start that got stuck.
class SplashSeasonView : public platform::engine::Component {
  public:
    static constexpr float kReportDelay = 22;

    platform::engine::Ref<platform::ui::CanvasGroup> _canvas;
    platform::engine::Ref<platform::ui::Slider> sliderTimer;
    platform::engine::Ref<platform::ui::Label> textPorcent;
    platform::engine::Ref<platform::anim::Animator> animator;
    platform::engine::Ref<platform::ui::Image> backgroundImage;
    std::shared_ptr<platform::render::Sprite> sprCrhistmas;
    float percertBase = 0;
    platform::engine::Ref<platform::ui::Button> _ReportButton;
    platform::engine::Ref<platform::ui::Button> _ReloadButton;
    platform::engine::Ref<BaseView> supportView;
    float timeToReport = 0;
    bool showReport = false;
    bool restarting = false;

    void AddPercent(float value);
    void SetSliderValue(float value);
    float GetPercentBase() const { return percertBase; }
    void SetText(const std::string& text);
    void ReportButton();
    void ReloadButton();

    // Shows the Christmas background while that event runs (again once the server's date is known).
    void CheckSeason();
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token reportToken_ = 0, reloadToken_ = 0;
};
