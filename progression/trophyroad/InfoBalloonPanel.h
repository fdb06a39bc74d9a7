#pragma once
#include <cstdint>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class CanvasGroup;
class Label;
}  // namespace platform::ui

// A small explaining balloon of the menu: its open button shows it over the other balloon, which
// closes, and it closes by itself after a few seconds or with its close button.
class InfoBalloonPanel : public platform::engine::Component {
  public:
    static constexpr float kCloseAfter = 4;

    platform::engine::Ref<platform::ui::CanvasGroup> canvasGroup;
    platform::engine::Ref<platform::ui::Label> descriptionText;
    platform::engine::Ref<platform::ui::Button> openButton;
    platform::engine::Ref<platform::ui::Button> closeButton;

    void Open();
    void Close();
    bool IsOpen() const { return open_; }

    void Awake() override;
    void OnDestroy() override;

  protected:
    virtual std::string Text() const = 0;
    virtual InfoBalloonPanel* Other() const = 0;

  private:
    void SetShown(bool shown);

    bool open_ = false;
    std::uint64_t closing_ = 0;
    platform::engine::Event<>::Token openToken_{}, closeToken_{};
};

// The season tokens' balloon.
class InfoTokensPanel : public InfoBalloonPanel {
  public:
    platform::engine::Ref<InfoBalloonPanel> infoTrophyChargePanel;
    std::string infoToken;

  protected:
    std::string Text() const override { return infoToken; }
    InfoBalloonPanel* Other() const override { return infoTrophyChargePanel.Get(); }
};

// The trophy charges' balloon, with the player's count once there is one.
class InfoTrophyChargePanel : public InfoBalloonPanel {
  public:
    platform::engine::Ref<InfoBalloonPanel> infoTokensPanel;

    // The balloon's text for that many charges (rich text).
    static std::string ChargesText(int charges);

  protected:
    std::string Text() const override;
    InfoBalloonPanel* Other() const override { return infoTokensPanel.Get(); }
};
