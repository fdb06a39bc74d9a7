#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

// A reward icon with its amount, as the map's panels preview what a level pays.
class LevelRewardButton : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _AmountText;
    platform::engine::Ref<platform::ui::Image> _ImageItem;
};
