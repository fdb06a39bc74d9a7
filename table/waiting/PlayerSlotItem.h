#pragma once
#include <cstdint>
#include <optional>
#include <string>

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
// or a free seat (searching or vacant) that can be clicked to move there. In the menu scene it shows
// the characters' menu pictures, elsewhere their match pictures.
class PlayerSlotItem : public platform::engine::Component {
  public:
    static constexpr const char* kBotName = "Robô";
    static constexpr const char* kBossName = "Coringa";
    static constexpr const char* kSearchingName = "Procurando";
    static constexpr const char* kSearchingLookName = "Procurando...";
    static constexpr const char* kFreeName = "VAGO";
    static constexpr const char* kSearchTrigger = "Search";
    static constexpr const char* kFoundTrigger = "Found";
    static constexpr const char* kResetTrigger = "Reset";
    // Character ids of the catalogue: the boss, the plain bot and the vacant seat.
    static constexpr std::int32_t kBossCharacter = 1000;
    static constexpr std::int32_t kBotCharacter = 100;
    static constexpr std::int32_t kVacantCharacter = 999;
    static constexpr std::int32_t kBotAvatar = 100;
    // Boss ids from here on seat the boss.
    static constexpr std::int32_t kFirstBossId = 10000;
    // The name colour of bots and free seats.
    static constexpr std::int32_t kWhiteNameColour = 0;
    // The premium tier whose players show the premium gradient of their name colour.
    static constexpr std::int32_t kPremiumTier = 1;

    GameTeam Team = GameTeam::TEAM_1;
    std::int32_t SeatIndex = 0;
    // The seat record shown; none for a free seat.
    std::optional<PlayerExternalData> Data;
    // The slot showed an occupant since its last reset.
    bool filledOnce = false;
    // The slot is in its searching look; only StartSearch sets it and ResetSearch clears it.
    bool alreadySearching = false;

    platform::engine::Ref<platform::ui::Button> _button;
    platform::engine::Ref<platform::ui::Label> _nameText;
    platform::engine::Ref<platform::ui::Label> _levelText;
    platform::engine::Ref<platform::ui::Image> _characterImage;
    platform::engine::Ref<platform::ui::Image> _avatarImage;
    // A second avatar picture some layouts carry; optional.
    platform::engine::Ref<platform::ui::Image> _avatarImage2;
    platform::engine::Ref<platform::ui::Image> _classImage;
    platform::engine::Ref<platform::anim::Animator> _animator;

    // Raised with this widget when its button is pressed.
    platform::engine::Event<PlayerSlotItem&> OnClick;

    // A widget under `parent` for one seat, centred at `position`.
    static PlayerSlotItem* Build(platform::engine::GameObject& parent, GameTeam team, std::int32_t seatIndex,
                                 platform::engine::Vector2 position);

    // The searching look on a free seat, once until ResetSearch.
    void StartSearch();
    void FoundSearch();
    void ResetSearch();

    // The whole look of the seat from its record, or for a free seat a bot (the boss from boss id
    // 10000 on), the vacant look or the searching look. The button shows only on a free seat that
    // can be taken.
    virtual void Setup(const PlayerExternalData* record, bool gameRunning, bool createBot, bool friendlyGame,
                       bool createEmpty, std::int32_t bossId);

    // A free seat of a room whose bots are gone: no badge, no character, vacant.
    void ResetSlotWithBots();

    // The build index of the active scene (TrucoScene).
    int SceneId() const;

    std::string NameText() const;
    bool ButtonShown() const;

    void Awake() override;
    void OnDestroy() override;

  private:
    void SetTrigger(const char* trigger, const char* cancelled);

    platform::engine::Event<>::Token clickToken_ = 0;
};

}  // namespace Varnel::Games
