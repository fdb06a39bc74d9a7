#pragma once
#include <string>

#include "framework/panels/BaseView.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Math.h"
#include "platform/ui/RecyclableScrollRect.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/trophyroad/TrophyRoadRules.h"
#include "progression/trophyroad/TrophyRoadTexts.h"

namespace platform::ui {
class Image;
class Label;
}  // namespace platform::ui
class TrophyHeaderView;
struct Catalogue;

// The full-screen trophy road: one cell per tier (0..96) in a recycled list, the chosen cell's
// reward in the main picture, the player's score marker on the cell holding the points. Rewards
// are collected one after the other through the hub's reward service; the reward panel shows them.
class TrophyRoadView : public BaseView, public platform::ui::IRecyclableScrollRectDataSource {
  public:
    static constexpr platform::engine::Color kNormalColor = platform::engine::Color::FromRgb(0x2B3A52);
    static constexpr platform::engine::Color kToCollectColor = platform::engine::Color::FromRgb(0x1F9D55);

    platform::engine::Ref<platform::ui::RecyclableScrollRect> scrollData;
    platform::engine::Ref<platform::ui::Button> btnShowInfoItem;
    platform::engine::Ref<platform::ui::Image> mainVisual;
    platform::engine::Ref<platform::ui::Label> mainVisualName;
    platform::engine::Ref<platform::engine::GameObject> scoreView;
    platform::engine::Ref<platform::ui::Label> scoreText;
    platform::engine::Ref<TrophyHeaderView> header;
    bool dataLoaded = false;
    bool panelOpened = false;
    int cellScore = -1;
    int OpenVisualCell = 1;
    std::string TitleHeader = TrophyRoadTexts::kTitle;
    bool showCurrencies = false;
    HeaderAlign headerAlign = HeaderAlign::Center;
    int countTrophy = TrophyRoadRules::kCells;

    // The catalogue the road's pictures and names come from (the hub's; the reward service's).
    static const Catalogue* Definitions();
    // Shows the picture at `path`, else the one at `fallback`; without either the image draws nothing
    // rather than a blank square. A screen that sets pictures as it scrolls passes its own `loader`, so
    // each file is read once.
    static void SetPicture(platform::ui::Image* image, const std::string& path,
                           const std::string& fallback = {},
                           platform::assets::SpriteLoader* loader = nullptr);
    static TrophyRoadDef GetTrophyRoadData(int tier) { return TrophyRoadTable::GetTrophyRoadData(tier); }
    static bool GetTrophyRanking(int tier);
    void SetMainVisual(int cell);
    void OpenInfo();
    // Puts the score marker on `anchor` when `cell` holds the points; hides it once the cell that
    // carried it is ten cells away (that cell object now shows another tier).
    void SetScoreRect(int cell, platform::engine::GameObject* anchor);
    void ShowOutOfOrder();
    // Collects `tier` (the cells' one way to pay), then opens the reward panel; false when the
    // service refused it.
    bool CollectTier(int tier, int param, CollectHandler condition);
    // A cell refreshed: the header follows.
    void CellRefreshed();

    int GetItemCount() override { return countTrophy; }
    int GetCurrentLevelIndex() override;
    void SetCell(platform::ui::ICell& cell, int index) override;

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    platform::engine::Event<>::Token infoToken_{};
};
