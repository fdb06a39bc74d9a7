#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "framework/widgets/UiLayout.h"
#include "menus/rankings/LeaderboardController.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui

// What one row shows of an entry at a place counted from 0.
struct RankingRowView {
    bool medal = false;
    int medalIndex = -1;  // 0..2 for the first three places
    std::string place;
    std::string nick;  // escaped for rich text
    std::string score;
    int avatarId = 0;
    int nickColorId = 0;
    bool premium = false;
    int badgePoints = 0;  // the score as the rank badge reads it
    bool own = false;

    static constexpr int kShownNick = 20;
    static constexpr int kBadgeCap = 10000;
    // Others' entries are not trusted: ids out of range fall back to the catalogue's first record.
    static RankingRowView Make(const UserScore& entry, int position, int maxRows, bool own);
};

// One row of the ranking.
class TopScoreButton : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Image> imageButton;
    platform::engine::Ref<platform::ui::Label> positionText;
    platform::engine::Ref<platform::ui::Image> positionImage;
    platform::engine::Ref<platform::ui::Image> avatarImage;
    platform::engine::Ref<platform::ui::Image> badgeImage;
    platform::engine::Ref<platform::ui::Label> tierLevelText;
    platform::engine::Ref<platform::ui::Label> nickNameText;
    platform::engine::Ref<platform::ui::Label> trophyPoints;
    platform::engine::Ref<platform::engine::GameObject> rectBalloon;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    std::string accountUid;
    std::string facebookID;
    bool own = false;

    void Show(const RankingRowView& row, const std::array<platform::engine::Color, 3>& medals,
              platform::engine::Color background);
    void UpdateBadgeImage(int points);
    void ClickButton();

    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token click_{};
    bool wired_ = false;
};

// The ranking screen: the rows made one a frame, then the controller's lists shown with the signed-in
// player's own row pinned below them.
class RankingUIController : public BaseView {
  public:
    static constexpr int kRows = 20;
    platform::engine::Ref<platform::engine::GameObject> ScoreContainer;
    platform::engine::Ref<platform::engine::GameObject> pinnedContainer;
    int MaxRetrievableScores = kRows;
    bool objectsInitiated = false;
    platform::engine::Ref<TopScoreButton> topScoreButtonPlayer;
    std::vector<platform::engine::Ref<TopScoreButton>> scoreObjects;
    platform::engine::Ref<LeaderboardController> leaderboard;
    platform::engine::Ref<platform::engine::GameObject> failedText;
    platform::engine::Color spriteFriends{}, spriteYou{};
    std::array<platform::engine::Color, 3> spriteTrophies{};
    RankingSelected period = RankingSelected::Monthly;

    void CheckObjects();
    void UpdateScoreDisplay(const TopScoreArgs& data);
    void UpdateInfo(TopScoreButton& row, const UserScore& entry, int position);
    // Writes the signed-in player's own entry of the period when his records may be written.
    void AddOwnScore();
    static UserScore OwnEntry();
    static std::string SignedInAccount();

    void Awake() override { Init(); }
    void Start() override;
    void OnDestroy() override;

    // The screen under `content`, shut; `open` (optional) opens it.
    static RankingUIController* Build(platform::engine::World& world, platform::engine::GameObject& content,
                                      platform::ui::Button* open = nullptr);
    static std::span<const Varnel::Games::UiRow> ScreenRows();
    static std::span<const Varnel::Games::UiRow> RowRows();

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    platform::engine::Routine CreateTopScoreRows();
    TopScoreButton* MakeRow(const char* name, float y);
    platform::engine::Event<const TopScoreArgs&>::Token updated_{};
    bool subscribed_ = false;
};
