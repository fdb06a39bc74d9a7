#pragma once
#include <span>

#include "framework/widgets/ScreenTheme.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class SeasonPassButton;
class SeasonPassView;
class BuySeasonLevelView;
class BuySeasonPassView;
class TrucoPassInfoView;

// The season's menu screens and their layouts.
struct SeasonScreens {
    SeasonPassButton* button = nullptr;
    SeasonPassView* pass = nullptr;
    BuySeasonLevelView* buyLevel = nullptr;
    BuySeasonPassView* buyPass = nullptr;
    TrucoPassInfoView* passInfo = nullptr;

    static std::span<const UiRow> ButtonRows();
    static std::span<const UiRow> PassRows();
    static std::span<const UiRow> CellRows();
    static std::span<const UiRow> SlotRows();
    static std::span<const UiRow> BuyLevelRows();
    static std::span<const UiRow> BuyPassRows();
    static std::span<const UiRow> PassInfoRows();
    // The season button (with its new-season notice) on the menu's content.
    static SeasonScreens Build(platform::engine::World& world, platform::engine::GameObject& content);
    // The pass screen and its panels, opened by the season button of `screens`.
    static void BuildPass(platform::engine::World& world, platform::engine::GameObject& content,
                          SeasonScreens& screens);
    // Draws the pass screen and its panels over the menu's buttons built after them.
    void RaisePanels() const;
};
