/*
 * A panel with one label that runs the base Init on Awake and leaves the open and close hooks
 * empty.
 */
#pragma once
#include "framework/panels/BaseView.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Label;
}

// The trophy road's static explanation.
class TrophyRoadInfoView : public BaseView {
  public:
    platform::engine::Ref<platform::ui::Label> descriptionText;

    void Awake() override { Init(); }

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}
};
