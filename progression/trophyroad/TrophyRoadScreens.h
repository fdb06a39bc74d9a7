#pragma once
#include <span>

#include "framework/widgets/UiLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

class TrophyHeaderView;
class TrophyRoadView;
class TrophyRoadInfoView;
class TrophyChargeButton;
class InfoTokensPanel;
class InfoTrophyChargePanel;

// Builds the trophy road's screens on the menu's content: the header with its road button, the
// road (opened by that button), its info panel, the charge button and the two balloons. The
// header is the menu chain's trophy intake.
struct TrophyRoadScreens {
    TrophyHeaderView* header = nullptr;
    TrophyRoadView* road = nullptr;
    TrophyRoadInfoView* info = nullptr;
    TrophyChargeButton* charge = nullptr;
    InfoTokensPanel* tokensBalloon = nullptr;
    InfoTrophyChargePanel* chargesBalloon = nullptr;

    static TrophyRoadScreens Build(platform::engine::World& world, platform::engine::GameObject& content);

    // The layouts, for the test that builds every one.
    static std::span<const Varnel::Games::UiRow> HeaderRows();
    static std::span<const Varnel::Games::UiRow> ChargeRows();
    static std::span<const Varnel::Games::UiRow> RoadRows();
    static std::span<const Varnel::Games::UiRow> InfoRows();
    static std::span<const Varnel::Games::UiRow> CellRows();
};
