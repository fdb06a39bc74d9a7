#pragma once
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/utils/GenericObject.h"
#include "framework/widgets/UiLayout.h"
#include "menus/characters/CharacterTexts.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "playerdata/catalogue/CatalogueRecords.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/menu/IPlayersView.h"

namespace platform::ui {
class Button;
class Image;
class Label;
class Slider;
}  // namespace platform::ui
class AlarmView;
class PanelMaterialView;
class PlayerDetailView;
class PlayersView;
class RewardService;

// The catalogue's picture of a character's skin `index`, else the seats' drawing of the character.
void CharacterPicture(platform::ui::Image* image, const PlayerData& data, int index,
                      platform::engine::World& world, platform::assets::SpriteLoader& sprites);

// One character of the roster: level, pieces and state; a tap opens its detail screen (or, in
// selection mode, hands the character to the caller); complete pieces offer the unlock.
class PlayerButtonLayout : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _PlayerNameText, _TrophyPointsText, _TrophyLevelText,
        _PuzzleText;
    platform::engine::Ref<platform::ui::Slider> _SliderTrophy, _SliderPuzzle;
    platform::engine::Ref<platform::ui::Image> _PuzzleImage, _BackgroundRarity, _PlayerImage,
        _PlayerImageSkin, _ClassLevelImage;
    bool unlocked = false;
    bool havePuzzlesToUnlock = false;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    PlayersView* playersView = nullptr;
    platform::engine::Ref<PanelMaterialView> panelMaterialView;
    platform::engine::Ref<platform::ui::Button> _unlockButton;
    platform::engine::Ref<platform::engine::GameObject> _dimed;
    platform::engine::Ref<platform::engine::GameObject> _playerAlarmImage;
    int level = 0;
    int puzzlePoints = 0;
    PlayerData playerData;
    RadivuririEnum players = RadivuririEnum::none;

    void ConstructCell(RadivuririEnum character, PlayersView& roster);
    void UpdateCell();
    void ClickButton();
    void UnlockAnimationButton();

    void Awake() override;
    void OnDestroy() override;

  private:
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};

// The character roster ("RADIVURIRI"): the catalogue's characters with a loot box, ready ones
// first, then by level. Registered as IPlayersView: the trophy road's and the season's drink cells
// open it in selection mode to pick the character that takes the drink.
class PlayersView : public BaseView, public IPlayersView {
  public:
    // One cell per RadivuririEnum name.
    static constexpr int kPoolSize = 15;
    static constexpr int kColumns = 3;
    static constexpr float kCellWidth = 330, kCellHeight = 290, kCellSpacing = 15;

    platform::engine::Ref<platform::engine::GameObject> rectPlayers;
    // Makes one cell object (inactive) under the given parent.
    std::function<PlayerButtonLayout*(platform::engine::GameObject&)> _playerButtonLayout;
    std::vector<platform::engine::Ref<PlayerButtonLayout>> _pool;
    bool playersInit = false;
    std::vector<platform::engine::Ref<PlayerButtonLayout>> playersObj;
    platform::engine::Ref<PlayerDetailView> playerDetailView;
    bool isSelectDrink = false;
    ICollectorHandler* _Collector = nullptr;
    GenericObject _Condition;
    std::string TitleHeader = CharacterTexts::kRosterTitle;
    bool showCurrencies = false;
    HeaderAlign headerAlign = HeaderAlign::Center;
    bool FixVoiceOpen = false;
    platform::engine::Ref<AlarmView> _alarmView;
    // The service the unlock pays through; the hub's when unset.
    RewardService* rewardService = nullptr;

    void ChooseDrink(ICollectorHandler& collector, GenericObject condition) override;
    void CheckUnlockableRadivuriri() override;
    void LoadPlayers();
    void OrderByLevel();
    RewardService* Rewards() const;
    platform::assets::SpriteLoader& sprites() { return sprites_; }

    // The screen on `content` and its menu button (with the badge) on `buttonParent`.
    static PlayersView* Build(platform::engine::World& world, platform::engine::GameObject& content,
                              platform::engine::GameObject& buttonParent);
    static std::span<const Varnel::Games::UiRow> ScreenRows();
    static std::span<const Varnel::Games::UiRow> ButtonRows();
    static std::span<const Varnel::Games::UiRow> CellRows();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void ReturnCells();
    void PlaceCells();
    platform::assets::SpriteLoader sprites_;
};
