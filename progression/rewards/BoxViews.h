#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "framework/widgets/PanelEffectsAnimated.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "playerdata/records/RecordEnums.h"
#include "progression/rewards/IBoxView.h"

namespace platform::anim {
class Animator;
}
namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui
class SliderAnimVN;
class RewardService;
class RewardsView;

// What the four reveal boxes share: the panel they report to, and Hide as deactivating the box.
class BoxViewBase : public platform::engine::Component, public IBoxView {
  public:
    platform::engine::Ref<RewardsView> rewards;
    void Hide() override { gameObject().SetActive(false); }

  protected:
    RewardService* Service() const;
};

// Smart points: the character's level, class and experience bar counting the points in. The points
// were applied when granted; the box animates from where the character stood before them.
class CharacterBoxView : public BoxViewBase {
  public:
    static constexpr float kSecondsPerStep = 0.05f;

    platform::engine::Ref<platform::ui::Label> _PlayerExperience;
    platform::engine::Ref<platform::ui::Label> _PlayerRanking;
    platform::engine::Ref<platform::ui::Label> _ExperienceWon;
    platform::engine::Ref<platform::ui::Label> _PlayerName;
    platform::engine::Ref<SliderAnimVN> slider;
    platform::engine::Ref<platform::ui::Image> _PlayerClassImage;
    platform::engine::Ref<platform::ui::Image> _PlayerImage;
    platform::engine::Ref<platform::engine::GameObject> _UpgradeObject;
    std::int32_t auxPoints = 0;
    std::vector<int> requiredExp;
    std::int32_t playerLevel = 0;

    PanelCollectItens Type() const override { return PanelCollectItens::SMART; }
    void Show(const ItensToAdd& item) override;
    // Each level-up of the bar.
    void UpdateClassLevel();
    // The level the box shows ("35" from 35 on).
    static std::string LevelText(int level);

    void OnEnable() override;
    void OnDisable() override;

  private:
    void SetClassPicture(int level);
    void ShowLevel(int gained);
    platform::engine::Ref<SliderAnimVN> listened_;
    platform::engine::Event<>::Token levelUpToken_ = 0;
    platform::engine::Event<>::Token finishToken_ = 0;
    // The levels the points give, as the bar's immediate result counts them.
    int levelsGained_ = 0;
};

// The pattern behind a generic item.
VN_ENUM(ItemPattern, std::int32_t, Generic = 0, Box = 1, Puzzle = 2, Coins = 3, Beans = 4)

// Any other item: its picture, its name, and its amount or what it unlocked.
class ItensBoxView : public BoxViewBase {
  public:
    platform::engine::Ref<platform::ui::Image> _itemImg;
    platform::engine::Ref<platform::ui::Image> _backgroundImage;
    platform::engine::Ref<platform::ui::Label> _amountText;
    platform::engine::Ref<platform::ui::Label> _nameText;
    ItemPattern pattern = ItemPattern::Generic;

    PanelCollectItens Type() const override { return PanelCollectItens::ITENS; }
    void Show(const ItensToAdd& item) override;

    // The text under the item: what it unlocked, else its amount.
    static std::string AmountText(Itens kind, std::int32_t amount);
    static ItemPattern PatternOf(Itens kind);
    static platform::engine::Color PatternColor(ItemPattern pattern);
};

// A new character or skin: a silhouette until the animation shows it, then it waits for the player
// and moves on by itself 15 s after its own Show.
class PlayerBoxView : public BoxViewBase {
  public:
    static constexpr float kAutoNextSeconds = 15;
    static constexpr const char* kShowTrigger = "show";
    static constexpr const char* kCollectState = "playerBox_Collect";

    std::vector<platform::engine::Ref<PanelEffectsAnimated>> panelAnimEffect;
    platform::engine::Ref<platform::ui::Image> _playerImg;
    platform::engine::Ref<platform::ui::Image> _backgroundPattern;
    platform::engine::Ref<platform::ui::Label> _nameText;
    platform::engine::Ref<platform::ui::Label> _descText;
    platform::engine::Ref<platform::ui::Label> _rarityText;
    platform::engine::Ref<platform::anim::Animator> _anim;
    PanelEffect panelEffectOpened = PanelEffect::START;

    PanelCollectItens Type() const override { return PanelCollectItens::PLAYER; }
    void Show(const ItensToAdd& item) override;
    // From the animation: the character in its colours, the closing effects.
    void ShowChar();
    void HideChar();
    void SetPanelEffect(PanelEffect type);
    bool revealed() const { return revealed_; }

    void Awake() override;

  private:
    platform::engine::Routine AnimationPlayer(double shownAt);
    platform::engine::RoutineHandle routine_;
    bool revealed_ = false;
};

// Deck pieces: the deck, its pieces counting in towards the count that unlocks it.
class CardBoxView : public BoxViewBase {
  public:
    static constexpr float kSecondsPerStep = 0.05f;

    platform::engine::Ref<platform::ui::Label> _PuzzlePointsText;
    platform::engine::Ref<platform::ui::Label> _PuzzlePointsEarn;
    platform::engine::Ref<platform::ui::Label> _DeckName;
    platform::engine::Ref<SliderAnimVN> slider;
    platform::engine::Ref<platform::ui::Image> _DeckImage;
    std::array<platform::engine::Ref<platform::ui::Image>, 2> _PuzzleIcon;
    platform::engine::Ref<platform::engine::GameObject> _UpgradeObject;
    CardSide side = CardSide::Front;
    ItensToAdd item;
    // Where the bar started and the count it fills towards.
    std::int32_t startPieces = 0;
    std::int32_t toUnlock = 0;

    PanelCollectItens Type() const override { return PanelCollectItens::CARD; }
    void Show(const ItensToAdd& entry) override;
    void UpdateClassLevel();

    void OnEnable() override;
    void OnDisable() override;

  private:
    platform::engine::Ref<SliderAnimVN> listened_;
    platform::engine::Event<>::Token levelUpToken_ = 0;
};
