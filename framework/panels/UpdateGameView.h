#pragma once
#include <string>

#include "framework/panels/BaseView.h"

// Asks the player to update; its button opens the app's store page (the setting "StorePageUrl").
class UpdateGameView : public BaseView {
  public:
    static constexpr const char* kStoreUrlKey = "StorePageUrl";

    platform::engine::Ref<platform::ui::Button> _clickButton;

    // Opens the store page; false when the setting is not an https address or nothing could open it.
    bool OpenStorePage();
    // The address last handed to the system (headless worlds hand nothing on).
    const std::string& lastOpened() const { return lastOpened_; }

    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    platform::engine::Event<>::Token clickToken_ = 0;
    std::string lastOpened_;
};
