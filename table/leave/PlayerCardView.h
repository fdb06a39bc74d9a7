#pragma once
#include <array>
#include <memory>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

namespace Varnel::Games {

// Developer aid: one seat's hand at one table position, each card dimmed once played.
class PlayerCardView : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _name;
    platform::engine::Ref<platform::ui::Image> card01;
    platform::engine::Ref<platform::ui::Image> card02;
    platform::engine::Ref<platform::ui::Image> card03;
    platform::engine::Color clrOn{1, 1, 1, 1};
    platform::engine::Color clrOff{0.35f, 0.35f, 0.35f, 1};
    platform::engine::Color clrManilha{1, 0.85f, 0.3f, 1};

    // The four views, by table position, under a UI parent; hidden in release builds.
    static std::array<PlayerCardView*, 4> BuildAll(platform::engine::GameObject& parent);
    // Whether the developer views are shown in this build.
    static bool DeveloperBuild();

    // Slots 0..2 take the card; the name is set whatever the slot.
    void SetCard(int slot, std::shared_ptr<platform::render::Sprite> sprite, bool isManilha,
                 const std::string& name);
    // Slots outside 0..2 are ignored.
    void SetUsed(int slot, bool used);

  private:
    platform::ui::Image* Slot(int slot) const;
};

}  // namespace Varnel::Games
