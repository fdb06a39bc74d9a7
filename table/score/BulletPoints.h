#pragma once
#include <memory>
#include <vector>

#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"

namespace Varnel::Games {

// A row of result bullets (the rounds of a hand, or the games of a best-of-three room).
class BulletPoints : public platform::engine::Component {
  public:
    using SpritePtr = std::shared_ptr<platform::render::Sprite>;

    SpritePtr _team1Sprite;  // a round won by the local team
    SpritePtr _team2Sprite;  // a round won by the rivals
    SpritePtr _drawSprite;
    SpritePtr _defaulSprite;  // an empty bullet
    std::vector<platform::engine::Ref<platform::ui::Image>> _pointsSprites;

    // Shows the first `counter` bullets and hides the rest.
    void Init(int counter);
    // A bullet outside the row is ignored.
    void SetWinner(int index, GameTeam team, GameTeam myTeam);
    void Clear();
};

}  // namespace Varnel::Games
