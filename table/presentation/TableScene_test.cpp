#include "table/presentation/TableScene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

#include "framework/widgets/ButtonVN.h"
#include "match/engine/CardObject.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/render/Layers.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapArea.h"
#include "table/chat/GameInteractionsView.h"
#include "table/leave/ConfirmLeaveView.h"
#include "table/leave/MatchSettingsView.h"
#include "table/level/LevelVisuals.h"
#include "table/presentation/MatchTable.h"
#include "table/presentation/testing/OfflineTable.h"
#include "table/results/EndGameView.h"
#include "table/results/ResultsTestWorld.h"
#include "table/score/AchievementsController.h"
#include "table/seats/PlayerInfoGameView.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/PlayerVisuals.h"
#include "table/seats/TrucoCharacter.h"
#include "table/tutorial/TutorialView.h"

namespace Varnel::Games {
namespace {

using platform::engine::Ref;
using platform::ui::TapArea;

bool Holds(const std::vector<Ref<TapArea>>& areas, TapArea* area) {
    return std::any_of(areas.begin(), areas.end(), [&](const Ref<TapArea>& r) { return r.Get() == area; });
}

std::vector<TapArea*> AreasUnder(platform::engine::GameObject& root) {
    return root.GetComponentsInChildren<TapArea>(true);
}

// The seats stay out of the camera's sight in the waiting room and show once the game starts, with
// the scenery open and its touch areas switched off along with the seats' by every table panel.
TEST(TableScene, SeatsAndSceneryShowOnTheStartAndShareTheirTouchAreas) {
    testing::OfflineTable t({TrucoMode::PAULISTA_SUJO, 1});
    auto& s = *t.scene;
    const auto playerBit = platform::render::Layers::Bit(platform::render::Layers::NameToLayer("Player"));
    for (auto* figure : s.table->Figures()) {
        figure->gameObject().Visit([&](platform::engine::GameObject& o) {
            EXPECT_EQ(platform::render::Layers::Bit(o.layer()), playerBit) << o.name();
        });
    }
    EXPECT_EQ(s.camera->cullingMask & playerBit, 0u);
    EXPECT_EQ(s.levelVisuals->OpenedLevel(), nullptr);

    s.room->ForceStart();
    ASSERT_TRUE(t.world.RunUntil([&] { return !s.turn->TurnCards.empty(); }, 30));
    EXPECT_NE(s.camera->cullingMask & playerBit, 0u);
    auto* level = s.levelVisuals->OpenedLevel();
    ASSERT_NE(level, nullptr);

    std::vector<TapArea*> expected = AreasUnder(level->gameObject());
    for (auto* figure : s.table->Figures()) {
        auto* panel = figure->GetPlayerVisuals() ? figure->GetPlayerVisuals()->Panel() : nullptr;
        ASSERT_NE(panel, nullptr);
        for (auto* area : AreasUnder(panel->gameObject())) expected.push_back(area);
    }
    ASSERT_FALSE(expected.empty());
    struct Holder {
        const char* name;
        const std::vector<Ref<TapArea>>& areas;
    };
    for (const Holder& h :
         {Holder{"red chat", s.interactions[0]->boxCollider2D},
          Holder{"blue chat", s.interactions[1]->boxCollider2D}, Holder{"leave", s.leave->tableTouchAreas},
          Holder{"settings", s.settings->tableTouchAreas}}) {
        for (auto* area : expected)
            EXPECT_TRUE(Holds(h.areas, area)) << h.name << ": " << area->gameObject().name();
    }
}

// Every seat's panel opens the one player info view; the tutorial locks the table's own buttons and
// answers the tutorial while it runs, not the one the scene was built with.
TEST(TableScene, SeatsShareThePlayerInfoAndTheTutorialIsReadLive) {
    testing::OfflineTable t({TrucoMode::PAULISTA_SUJO, 1});
    auto& s = *t.scene;
    ASSERT_NE(s.playerInfo, nullptr);
    for (auto* figure : s.table->Figures())
        EXPECT_EQ(figure->GetPlayerVisuals()->Panel()->playerInfoGameView,
                  static_cast<IPlayerInfoGameView*>(s.playerInfo));

    auto* tutorial = s.controls.tutorial;
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->gameInteractionsViewRed.Get(), s.interactions[0]);
    EXPECT_EQ(tutorial->gameInteractionsViewBlue.Get(), s.interactions[1]);
    EXPECT_NE(tutorial->loginGameAccountView.Get(), nullptr);
    auto holds = [&](platform::ui::Button* button) {
        return button && std::any_of(tutorial->interactableObjs.begin(), tutorial->interactableObjs.end(),
                                     [&](const Ref<platform::ui::Button>& r) { return r.Get() == button; });
    };
    EXPECT_TRUE(holds(s.interactions[0]->_OpenButton.Get()));
    EXPECT_TRUE(holds(s.interactions[1]->_OpenButton.Get()));
    ASSERT_FALSE(s.leave->_OpenButtons.empty());
    EXPECT_TRUE(holds(s.leave->_OpenButtons[0].Get()));
    ASSERT_FALSE(s.settings->_OpenButtons.empty());
    EXPECT_TRUE(holds(s.settings->_OpenButtons[0].Get()));

    for (auto kind :
         {KindOfTutorial::firstTutorial, KindOfTutorial::paulistaCleanTutorial, KindOfTutorial::none}) {
        tutorial->kindOfTutorial = kind;
        EXPECT_EQ(s.table->kindOfTutorial(), kind);
    }
}

// The table's voice slider sets the source every seat plays its lines on.
TEST(TableScene, TheVoiceSliderSetsEverySeatsVoice) {
    testing::OfflineTable t({TrucoMode::PAULISTA_SUJO, 2});
    auto& s = *t.scene;
    s.settings->_OpenButtons.at(0)->Press();
    ASSERT_TRUE(s.settings->shown());
    s.settings->voiceSlider->setValue(0.3f);
    for (auto* figure : s.table->Figures()) {
        ASSERT_TRUE(figure->_audio) << figure->gameObject().name();
        EXPECT_FLOAT_EQ(figure->_audio->volume(), 0.3f) << figure->gameObject().name();
    }
    // The other sliders leave the seats' voices alone.
    s.settings->effectSlider->setValue(0.8f);
    for (auto* figure : s.table->Figures()) EXPECT_FLOAT_EQ(figure->_audio->volume(), 0.3f);
}

// A 1v1 offline table with the hub's records, started until the first hand is dealt; DealLocal then
// hands the local seat three cards of its own (weight 0: not a manilha).
struct DealtTable {
    DealtTable() {
        auto* hub = t.world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        records = hub->AddComponent<testing::FakeRecords>();
        t.scene->room->ForceStart();
    }
    bool Started() {
        auto& s = *t.scene;
        return t.world.RunUntil([&] { return s.players->LocalPlayer() && !s.turn->TurnCards.empty(); }, 30);
    }
    void DealLocal(const std::array<int, 3>& manilhaWeights) {
        auto* local = t.scene->players->LocalPlayer();
        for (int slot = 0; slot < 3; ++slot) {
            auto* card = t.world.CreateGameObject("Card")->AddComponent<CardObject>();
            const int weight = manilhaWeights[static_cast<size_t>(slot)];
            card->IsManilha = weight > 0;
            card->Weight = weight > 0 ? weight : 4;
            local->AddCardObject(slot, card);
        }
    }
    testing::OfflineTable t{{TrucoMode::PAULISTA_SUJO, 1}};
    testing::FakeRecords* records = nullptr;
};

// The local seat's hand decides the match's manilhas-every-hand run, which the results book: a hand
// without any manilha ends it, and then the match books nothing for it.
TEST(TableScene, AHandWithoutManilhaEndsTheManilhasEveryHandRun) {
    struct Case {
        const char* name;
        std::array<bool, 3> manilhas;
        bool run;
    };
    for (const Case& c : {Case{"a manilha in the hand", {false, true, false}, true},
                          Case{"no manilha", {false, false, false}, false}}) {
        SCOPED_TRACE(c.name);
        DealtTable d;
        ASSERT_TRUE(d.Started());
        auto& t = d.t;
        auto& s = *t.scene;
        auto* records = d.records;
        // Whatever the real deal gave, the run starts over for the hand below.
        s.achievements->manilhasEveryTurn = true;
        d.DealLocal({c.manilhas[0] ? 11 : 0, c.manilhas[1] ? 11 : 0, c.manilhas[2] ? 11 : 0});
        EXPECT_EQ(s.achievements->manilhasEveryTurn, c.run);
        s.endGameView->StartEndGame(true);
        t.world.RunFor(1);
        EXPECT_EQ(records->achievements[IPlayerRecords::AchievementsEnum::ManilhasEveryTurn], c.run ? 1 : 0);
    }
}

// The local hand's manilhas advance their achievements in the player's records.
TEST(TableScene, TheLocalHandsManilhasAdvanceTheirAchievements) {
    using A = IPlayerRecords::AchievementsEnum;
    struct Case {
        const char* name;
        std::array<int, 3> manilhaWeights;  // 0: not a manilha
        std::map<A, int> booked;
    };
    const Case cases[] = {
        {"three, clubs and hearts among them", {14, 13, 12}, {{A::TrincaOfManilhas, 1}, {A::TwoManilhas, 1}, {A::CubAndHeart, 1}}},
        {"exactly two", {14, 11, 0}, {{A::TwoManilhas, 1}}},
        {"one", {0, 13, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DealtTable d;
        ASSERT_TRUE(d.Started());
        auto* records = d.records;
        records->achievements.clear();  // whatever the real deal gave
        d.DealLocal(c.manilhaWeights);
        std::map<A, int> booked;
        for (auto [id, points] : records->achievements)
            if (points) booked[id] = points;
        EXPECT_EQ(booked, c.booked);
    }
}

}  // namespace
}  // namespace Varnel::Games
