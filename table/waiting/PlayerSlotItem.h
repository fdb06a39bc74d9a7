#pragma once
#include <cstdint>
#include <optional>

#include "match/net/PlayerExternalData.h"
#include "match/rules/MatchEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}
namespace platform::engine {
class GameObject;
}
namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui

namespace Varnel::Games {

// One seat of a room as the waiting room and the lobby show it: the player sitting there, a bot,
// or a free seat (searching or vacant) that can be clicked to move there.
class PlayerSlotItem : public platform::engine::Component {
  public:
    static constexpr const char* kBotName = "Robô";
    static constexpr const char* kBossName = "Coringa";
    static constexpr const char* kSearchingName = "Procurando";
    static constexpr const char* kSearchingLookName = "Procurando...";
    static constexpr const char* kFreeName = "VAGO";
    static constexpr const char* kSearchTrigger = "Search";
    static constexpr std::int32_t kBossCharacter = 1000;
    static constexpr std::int32_t kBotCharacter = 0;
    static constexpr std::int32_t kBotAvatar = 0;

    GameTeam Team = GameTeam::TEAM_1;
    std::int32_t SeatIndex = 0;
    // The seat record shown; none for a free seat.
    std::optional<PlayerExternalData> Data;

    platform::engine::Ref<platform::ui::Button> _button;
    platform::engine::Ref<platform::ui::Label> _nameText;
    platform::engine::Ref<platform::ui::Label> _levelText;
    platform::engine::Ref<platform::ui::Image> _characterImage;
    platform::engine::Ref<platform::ui::Image> _avatarImage;
    platform::engine::Ref<platform::ui::Image> _classImage;
    platform::engine::Ref<platform::anim::Animator> _animator;

    // Raised with this widget when its button is pressed.
    platform::engine::Event<PlayerSlotItem&> OnClick;

    // A widget under `parent` for one seat, centred at `position`.
    static PlayerSlotItem* Build(platform::engine::GameObject& parent, GameTeam team, std::int32_t seatIndex,
                                 platform::engine::Vector2 position);

    // The searching look on a free seat, once until the widget is set up again as free.
    void StartSearch();
    bool Searching() const { return searching_; }

    // A seat record, or a free seat shown as a bot (the boss when bossId is above 9999), or as
    // searching / vacant. The button shows only on a free seat that can be taken.
    void Setup(const PlayerExternalData* record, bool gameRunning, bool createBot, bool friendlyGame,
               bool createEmpty, std::int32_t bossId);

    std::string NameText() const;
    bool ButtonShown() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    void ShowPictures(bool on);

    bool searching_ = false;
    platform::engine::Event<>::Token clickToken_ = 0;
};

}  // namespace Varnel::Games
