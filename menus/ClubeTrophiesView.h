#pragma once
#include <array>
#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// The club's minimum trophies: a stepper over a fixed list, the value shown between two arrows that
// wrap at both ends.
class ClubeTrophiesView : public platform::engine::Component {
  public:
    static constexpr std::size_t kValueCount = 35;
    // 0; 200 to 3000 by 200; 3500 to 10000 by 500; 11000 to 15000 by 1000.
    static constexpr std::array<std::int32_t, kValueCount> Values() {
        std::array<std::int32_t, kValueCount> values{};
        std::size_t i = 1;
        for (std::int32_t v = 200; v <= 3000; v += 200) values[i++] = v;
        for (std::int32_t v = 3500; v <= 10000; v += 500) values[i++] = v;
        for (std::int32_t v = 11000; v <= 15000; v += 1000) values[i++] = v;
        return values;
    }

    platform::engine::Ref<platform::ui::Button> _LeftButton;
    platform::engine::Ref<platform::ui::Button> _RightButton;
    platform::engine::Ref<platform::ui::Label> _DescText;
    int indexSelected = 0;
    const std::array<std::int32_t, kValueCount> values = Values();

    void ChangeValue();
    void LeftButton();
    void RightButton();
    std::int32_t GetRequiredTrophies() const { return values[static_cast<std::size_t>(indexSelected)]; }

    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Ref<platform::ui::Button> left_, right_;
    platform::engine::Event<>::Token leftToken_{}, rightToken_{};
};
