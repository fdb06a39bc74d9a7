#pragma once
#include <array>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/menu/IPlayersView.h"
#include "progression/season/SeasonRules.h"
#include "progression/season/SeasonTexts.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
class SeasonPassButton;
class SeasonPassView;
class SliderVN;
class LastLevelPanel;
struct Catalogue;

// What a lane's slot shows, made from the row, its state and the pass.
struct SeasonSlotDisplay {
    bool visible = true;      // a pass slot without a reward hides itself
    bool lockedMark = false;  // the pass lane while the pass is not owned
    bool completedMark = false;
    bool highlighted = false;  // the to-collect look
    bool nameVisible = true;
    std::string name;
    std::string picture;
    std::string icon;  // shown where the catalogue's picture is missing
    bool auxVisible = false;
    std::string auxPicture;
    int auxID = 0;
};
SeasonSlotDisplay MakeSlotDisplay(const Catalogue* catalogue, const SeasonLaneReward& reward, SeasonSlot slot,
                                  CellStatus status, bool premium);

// What a drink's slot hands the roster: the list may reuse the cell for another tier before the
// player has chosen, so the answer names the tier and lane it pays.
struct SeasonDrinkCondition {
    SeasonSlot slot = SeasonSlot::Free;
    int tier = 0;
};

// One lane's reward slot of a season cell.
class SlotSeasonButton : public platform::engine::Component {
  public:
    static constexpr platform::engine::Color kFreeColor = platform::engine::Color::FromRgb(0x2B3A52);
    static constexpr platform::engine::Color kPassColor = platform::engine::Color::FromRgb(0x4A2F6B);
    static constexpr platform::engine::Color kFreeToCollectColor = platform::engine::Color::FromRgb(0x1F9D55);
    static constexpr platform::engine::Color kPassToCollectColor = platform::engine::Color::FromRgb(0xF2B632);

    int index = 0;
    SeasonSlot seasonSlot = SeasonSlot::Free;
    CellStatus cellStatus = CellStatus::locked;
    platform::engine::Ref<platform::ui::Button> button;
    platform::engine::Ref<platform::ui::Label> itemNameText;
    platform::engine::Ref<platform::ui::Image> itemImage;
    platform::engine::Ref<platform::ui::Image> ItemAuxImage;
    platform::engine::Ref<platform::engine::GameObject> completedObj;
    platform::engine::Ref<platform::engine::GameObject> lockedObj;
    platform::engine::Ref<SeasonPassView> passView;
    ICollectorHandler* Collector = nullptr;
    SeasonLaneReward reward;
    bool haveSeason = false;
    SeasonRoadDef def;

    void CheckSlotStatus(int tier, int reached);
    void ConstructInfo(const SeasonRoadDef& row, ICollectorHandler* collector);
    // The slot's tap.
    void OnClick();
    // Collects this slot for `id` (the chosen character of a drink) and opens the reward panel.
    bool OnCollect(int id, CollectHandler handler);

    void Awake() override;
    void OnDestroy() override;

  private:
    void ChooseDrink();
    platform::engine::Event<>::Token clickToken_{};
};

// One cell of the season list: a tier's two slots with its bar, or at cell 41 the last-level panel.
class SeasonCellLayout : public platform::engine::Component,
                         public platform::ui::ICell,
                         public ICollectorHandler {
  public:
    platform::engine::Ref<platform::ui::Label> SliderLevel;
    platform::engine::Ref<platform::ui::Image> SliderLevelImg;
    std::array<platform::engine::Color, 2> imgLevels = {platform::engine::Color::FromRgb(0x3A4A62),
                                                        platform::engine::Color::FromRgb(0xFFD24A)};
    platform::engine::Ref<platform::ui::Button> buyLevelButton;
    platform::engine::Ref<platform::engine::GameObject> bgSlider;
    platform::engine::Ref<SlotSeasonButton> slotFree;
    platform::engine::Ref<SlotSeasonButton> slotPass;
    platform::engine::Ref<platform::engine::GameObject> panelCurrentTier;
    platform::engine::Ref<SliderVN> slider;
    SeasonRoadDef seasonRoadDef;
    platform::engine::Ref<SeasonPassView> passView;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> DisabledObjects;
    platform::engine::Ref<LastLevelPanel> lastLevelPanel;
    int CellIndex = 0;

    void ConfigureCell(int index);
    void UpdateCell();
    void ClickCell() {}
    // The roster's answer for a drink: param the chosen character, condition the one given.
    void Collect(const GenericObject& param, const GenericObject& condition) override;

    void Awake() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token buyToken_{};
};

// The season list's data source: the road rows 0..42 (the cells read rows 0..41) and the first cell
// in view, two above the tier reached.
class RecyclableSeasonScrollData : public platform::ui::IRecyclableScrollRectDataSource {
  public:
    explicit RecyclableSeasonScrollData(SeasonPassView& view);
    std::vector<SeasonRoadDef> rows;

    int GetItemCount() override { return SeasonRules::kTotalSeasonItens; }
    int GetCurrentLevelIndex() override;
    void SetCell(platform::ui::ICell& cell, int index) override;

  private:
    SeasonPassView& view_;
};

// The season pass screen: the tiers' cells in a recycled list, the level and tokens reached, the
// buy-pass button and, once the pass is owned, the pass summary's button.
class SeasonPassView : public BaseView {
  public:
    platform::engine::Ref<platform::ui::Button> btnBuyPremium;
    platform::engine::Ref<platform::ui::Label> LevelPassText;
    platform::engine::Ref<platform::ui::Label> ExperiencePassText;
    platform::engine::Ref<SliderVN> SeasonSlider;
    platform::engine::Ref<SeasonPassButton> seasonPassButton;
    platform::engine::Ref<platform::ui::Label> SeasonPassNameText;
    platform::engine::Ref<platform::ui::Label> SeasonPassTierText;
    platform::engine::Ref<platform::engine::GameObject> infoSeasonButtonObj;
    platform::engine::Ref<platform::ui::RecyclableScrollRect> scrollData;
    // The buy-level panel the cells' buttons open.
    platform::engine::Ref<BaseView> buyLevelPanel;
    std::vector<platform::engine::Ref<platform::ui::Label>> timerText;
    bool dataLoaded = false;
    bool panelOpened = false;
    // The slots' pictures, read once for the screen's life rather than at each scrolled cell.
    platform::assets::SpriteLoader sprites;
    std::string TitleHeader = SeasonTexts::kTitle;
    bool showCurrencies = true;
    HeaderAlign headerAlign = HeaderAlign::Left;

    static SeasonRoadDef GetSeasonRoadData(int tier) { return SeasonRules::GetSeasonRoadData(tier); }
    static int GetTotalSeasonItens() { return SeasonRules::kTotalSeasonItens; }
    static int GetPointsToUnlock(int tier) { return SeasonRules::GetPointsToUnlock(tier); }
    // The catalogue the slots' pictures and names come from.
    static const Catalogue* Definitions();
    static void Toast(const std::string& text);

    RecyclableSeasonScrollData& source() { return source_; }
    void ReloadSeason();
    void UpdateSlider();
    // Collects one lane of a tier, then opens the reward panel; false when nothing was paid.
    bool CollectSlot(int tier, SeasonSlot slot, int param, CollectHandler handler);
    void OpenBuyLevel();

    void Awake() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    RecyclableSeasonScrollData source_{*this};
};
