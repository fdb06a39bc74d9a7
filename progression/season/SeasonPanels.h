/*
 * Declares the panels around the season pass screen: buying one level, buying the pass, the box in
 * the list's last cell and the summary of the pass lane. Each refers back to SeasonPassView
 * through passView, and the two purchase views also hold the menu's SeasonPassButton. The BaseView
 * panels refresh in CheckOpenPanel, while LastLevelPanel is a plain Component inside a list cell
 * and is refreshed by that cell.
 */
#pragma once
#include <array>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "progression/menu/HeaderAlign.h"
#include "progression/season/SeasonRules.h"
#include "progression/season/SeasonTexts.h"

namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
// Forward declarations are enough because these classes are only held through Ref, so this header
// and SeasonPassView.h need not include each other.
class SeasonPassButton;
class SeasonPassView;

// Ten beans for the next tier, whatever the tokens missing.
class BuySeasonLevelView : public BaseView {
  public:
    // Taken from SeasonRules, so the panel has no second copy of the price to keep in step.
    static constexpr int Price = SeasonRules::kLevelPrice;

    platform::engine::Ref<platform::ui::Label> infoText;
    platform::engine::Ref<platform::ui::Button> buyButton;
    platform::engine::Ref<SeasonPassView> passView;
    platform::engine::Ref<SeasonPassButton> seasonPassButton;
    int tokenNeeded = 0;
    int tokenAmount = 0;

    void BuySeasonLevel();
    void ChangeText(int amount);

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override {}

  private:
    platform::engine::Event<>::Token buyToken_{};
};

// The season pass with eight tiers.
class BuySeasonPassView : public BaseView {
  public:
    static constexpr int comboPassPrice = SeasonRules::kComboPrice;

    platform::engine::Ref<platform::ui::Button> BuyComboPassButton;
    platform::engine::Ref<platform::ui::Button> btnBuyPremium;
    platform::engine::Ref<SeasonPassView> passView;
    platform::engine::Ref<SeasonPassButton> seasonPassButton;

    void BuyCombo();
    // Both buy buttons show only while the pass is not owned.
    void CheckPanel();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  protected:
    // Ownership is checked again at each opening, so a pass bought since the last one is taken
    // into account.
    void CheckOpenPanel() override { CheckPanel(); }
    void CheckClosePanel() override {}

  private:
    platform::engine::Event<>::Token buyToken_{};
};

// The last list cell: from tier 70, 500 tokens for a great box and one more tier.
class LastLevelPanel : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Button> grabBoxButton;
    platform::engine::Ref<SeasonPassView> passView;
    platform::engine::Ref<platform::ui::Image> cellImage;
    std::array<platform::engine::Color, 2> cellBoxStatus = {platform::engine::Color::FromRgb(0x3A4A62),
                                                            platform::engine::Color::FromRgb(0xF2B632)};
    std::string titleHeader;
    bool showCurrencies = false;
    HeaderAlign headerAlign = HeaderAlign::Left;

    // Besides Start, SeasonCellLayout::UpdateCell calls this whenever its cell is configured as
    // the last one, because a recycled cell may have served another tier before.
    void CheckBoxStatus();
    void GrabBox();

    void Awake() override;
    void Start() override { CheckBoxStatus(); }
    void OnDestroy() override;

  private:
    platform::engine::Event<>::Token grabToken_{};
};

// What the pass lane holds, counted over the road.
class TrucoPassInfoView : public BaseView {
  public:
    platform::engine::Ref<SeasonPassView> passView;
    std::vector<platform::engine::Ref<platform::ui::Label>> texts;
    int boxGreat = 0;
    int boxMega = 0;
    int boxDeck = 0;
    int coins = 0;

    void CountItensPassPremiun();
    void SetInfo();
    void SetText(int line, const std::string& text);
    void ResetCount();

    void Awake() override { Init(); }

  protected:
    void CheckOpenPanel() override;
    // The counters live in the view between openings, so closing resets them before the next
    // count.
    void CheckClosePanel() override { ResetCount(); }
};
