#pragma once
#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui

// The menu's small own-profile header: the signed-in player's avatar (the social picture only for
// the social avatar) and the nick in its colour gradient, the premium one for a subscriber.
class PerfilHeaderView : public platform::engine::Component {
  public:
    static constexpr int kSocialAvatar = 9999;
    static constexpr int kShownNick = 20;

    platform::engine::Ref<platform::ui::Image> _avatarImage;
    platform::engine::Ref<platform::engine::GameObject> _facebookImage;
    platform::engine::Ref<platform::ui::Label> _nameText;
    // The gradient stops of a nick colour (the premium ones when asked); empty draws it plain.
    std::function<std::vector<platform::engine::Color>(int nickColorId, bool premium)> gradientStops;

    void UpdatePerfil();
    void Start() override { UpdatePerfil(); }
};
