#pragma once
#include "match/net/UserData.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui

namespace Varnel::Games {

class PlayerInfoGameView;

// One seat's card of the in-match player information: avatar, nick in its name colour, account
// level and rank badge with its roman sub-tier.
class PlayerInfoGameButton : public platform::engine::Component {
  public:
    // A nick longer than this many characters is cut to fit the card.
    static constexpr int kNameLength = 16;

    int index = 0;
    platform::engine::Ref<platform::ui::Image> _TrophyImage;
    platform::engine::Ref<platform::ui::Label> _Tier;
    platform::engine::Ref<platform::engine::GameObject> TrophyObj;
    platform::engine::Ref<platform::ui::Image> _AvatarImage;
    platform::engine::Ref<platform::ui::Label> _UserName, _UserLevel;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<PlayerInfoGameView> playerInfoGameView;
    UserData userData;

    // Builds a card under `parent` (a rectangle of the overlay), inactive.
    static PlayerInfoGameButton* Create(platform::engine::GameObject& parent, int index,
                                        PlayerInfoGameView* view);

    void CreateData(const UserData& _userData);
    void Start() override;

  private:
    void ShowNoBadge();
    void Close();
};

}  // namespace Varnel::Games
