#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "framework/lists/RecyclableScrollData.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "menus/characters/CharacterRules.h"
#include "menus/characters/CharacterTexts.h"
#include "menus/characters/PlayerCellLayout.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "playerdata/catalogue/CatalogueRecords.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/menu/IVoiceList.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
namespace Varnel::Games {
class PlayerVisuals;
class VoiceService;
}  // namespace Varnel::Games
class MainCharacterView;
class PlayerButtonLayout;
class PlayerDetailView;
class RewardService;
class SliderVN;

// The character detail screen ("PERFIL DO JOGADOR"): names, rarity, the skins released, equip and
// the golden look, a voice preview, and the 35-level road whose rewards are claimed with the
// level's price, free, or by a rewarded video. The menu's character figure is borrowed while open.
class PlayerDetailView : public BaseView, public IVoiceListHost {
  public:
    static constexpr int kLevels = CharacterRules::kMaxLevel;
    // The figure's drawing order on this screen.
    static constexpr int kFigureOrder = 72;
    static constexpr float kCellWidth = 180, kCellHeight = 340, kCellSpacing = 12;

    platform::engine::Ref<PlayerCellLayout> cellLayout;
    int cellIndex = 0;
    CharacterRules::Row playerTrophyLevelsDef;
    CharacterRules::Row rewardItem;
    int skinsAvaiable = 1;
    int skinSelect = 0;
    PlayerData playerData;
    platform::engine::Ref<PlayerButtonLayout> playerButtonLayout;
    bool dataLoaded = false;
    bool truqueiroEquipedSound = false;
    bool clickRewardStarted = false;
    std::string TitleHeader = CharacterTexts::kDetailTitle;
    bool showCurrencies = true;
    HeaderAlign headerAlign = HeaderAlign::Left;

    platform::engine::Ref<RecyclableScrollData> _scrollData;
    platform::engine::Ref<MainCharacterView> characterView;
    platform::engine::Ref<Varnel::Games::PlayerVisuals> playerVisual;
    platform::engine::Ref<platform::engine::GameObject> rectPlayerDetail;
    platform::engine::Ref<Varnel::Games::VoiceService> voices;

    platform::engine::Ref<platform::ui::Label> _nameText, _subtitleText, _descText, _rarityText, _equipText,
        _toUnlockText, _priceText, _goldenText, _balloonText;
    platform::engine::Ref<platform::ui::Image> _rarityImage, _backgroundImage, _rewardImage, _currencyIcon;
    platform::engine::Ref<platform::engine::GameObject> _lockObj, _dotGroup, _balloon;
    std::vector<platform::engine::Ref<platform::ui::Image>> _dots;
    platform::engine::Ref<platform::ui::Button> _previousSkin, _nextSkin, _goldenButton, _infoButton,
        _btnSelect, _btnBuy, _RewardVideoButton, _voicesButton;

    // Tests set their own; else the hub's.
    RewardService* rewardService = nullptr;
    platform::engine::Ref<RewardVideoController> rewardVideo;

    void Open(const PlayerData& data, PlayerButtonLayout* cell);
    void LoadData();
    void CheckTruqueiroEquiped();
    void ClickSelect();
    void ShowSkin(int skin);
    void NextSkin();
    void PreviousSkin();
    void CheckGoldenPlayer();
    void ClickGoldenPlayer();
    void SetMainVisual(int level, PlayerCellLayout* cell);
    void ClickBuy();
    void RewardVideoButton();
    void OnRewardedFinish(std::int32_t id);
    void OnRewardCanceled(std::int32_t id);
    void OnRewardedLoaded();
    void OpenInfo();
    void OpenVoices();
    void OnUpgradeDone();
    void CallVoice(VoiceClip clip, int index);
    // The record of the character shown.
    Radivuriri* Record() const;
    RewardService* Rewards() const;
    RewardVideoController* Videos() const;
    platform::assets::SpriteLoader& sprites() { return sprites_; }

    RadivuririEnum ShownCharacter() const override { return playerData.Player; }
    void ActiveBalloon(const std::string& text, float seconds) override;
    void PlayAnimSpeak(float seconds) override;
    void SetCharacterNumberLayer(int order) override;

    static PlayerDetailView* Build(platform::engine::World& world, platform::engine::GameObject& content);
    static std::span<const Varnel::Games::UiRow> ScreenRows();
    static std::span<const Varnel::Games::UiRow> CellRows();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void Purchase(bool byVideo);
    void CheckTextButton();
    void ShowRewardPicture();
    void RedrawDots();
    void ListenVideos();
    // The figure and balloon in front of a screen opened over this one, or back in the left panel.
    void RaiseFigure(bool front);
    platform::engine::Routine CloseBalloon(float seconds);

    platform::assets::SpriteLoader sprites_;
    RewardVideoListener videoListener_;
    // The level a rewarded video was asked for, until it pays or ends without paying.
    std::optional<std::pair<RadivuririEnum, int>> videoLevel_;
    std::uint64_t balloonShow_ = 0;
    // Where the borrowed figure stood on the menu.
    platform::engine::Ref<platform::engine::GameObject> figureHome_;
    platform::engine::Vector3 figureHomePosition_{}, figureHomeScale_{1, 1, 1};
    int figureHomeLayer_ = 0;
    bool borrowed_ = false;
    platform::engine::Ref<platform::engine::GameObject> leftPanel_, frontLayer_, frontLeft_;
    std::vector<std::pair<platform::engine::Ref<platform::engine::GameObject>, int>> raisedParts_;
    bool raised_ = false;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
