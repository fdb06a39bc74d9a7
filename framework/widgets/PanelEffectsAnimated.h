#pragma once
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Enum.h"

VN_ENUM(PanelEffect, std::int32_t, START = 0, END = 1)

// A panel shown and hidden by activating its object; its owner reads which effect it plays.
class PanelEffectsAnimated : public platform::engine::Component {
  public:
    PanelEffect _StylePanel = PanelEffect::START;

    void Show();
    void Hide();
    PanelEffect GetStylePanel() const { return _StylePanel; }
};
