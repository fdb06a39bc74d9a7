#include "progression/menu/MenuChain.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "platform/engine/testing/TestWorld.h"

namespace {
using platform::engine::testing::TestWorld;

// A popup of the chain: due while `due` is set; `instant` ends it inside its own start.
struct Step : IPopupChainStep {
    Step(std::string name, std::vector<std::string>& log) : name(std::move(name)), log(log) {}
    bool StartIfDue(IMenuController& chain) override {
        if (!due) return false;
        log.push_back(name);
        due = false;
        open = &chain;
        if (instant) Close();
        return true;
    }
    void Close() {
        auto* chain = open;
        open = nullptr;
        if (chain) chain->CheckPoints();
    }
    std::string name;
    std::vector<std::string>& log;
    bool due = false;
    bool instant = false;
    IMenuController* open = nullptr;
};

struct Menu {
    Menu() : scope(world) {
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        back = hub->AddComponent<VNBackButton>();
        auto* root = world.CreateGameObject("Menu");
        blocker = world.CreateGameObject("Blocker", root);
        chain = root->AddComponent<MenuChain>();
        chain->panelBlockPoints = blocker;
        chain->runOnStart = false;
        for (auto* step : {&wheel, &intake, &tokens}) chain->Add(*step);
        world.RunFrames(1);
    }
    bool Blocked() const { return blocker->activeSelf() && back->buttonBlocked; }

    TestWorld world;
    platform::engine::World::Scope scope;
    std::vector<std::string> log;
    Step wheel{"wheel", log}, intake{"intake", log}, tokens{"tokens", log};
    VNBackButton* back = nullptr;
    platform::engine::GameObject* blocker = nullptr;
    MenuChain* chain = nullptr;
};

TEST(MenuChain, RunsEachDueStepInOrderOneAtATimeAndUnblocksWhenNoneIsLeft) {
    Menu m;
    m.wheel.due = m.tokens.due = true;
    m.chain->CheckPoints();
    EXPECT_EQ(m.log, (std::vector<std::string>{"wheel"}));
    EXPECT_TRUE(m.chain->Running());
    EXPECT_TRUE(m.Blocked());
    // The wheel's closing makes the intake due (its bonus) and runs the chain on.
    m.intake.due = true;
    m.wheel.Close();
    EXPECT_EQ(m.log, (std::vector<std::string>{"wheel", "intake"}));
    m.intake.Close();
    EXPECT_EQ(m.log, (std::vector<std::string>{"wheel", "intake", "tokens"}));
    EXPECT_TRUE(m.Blocked());
    m.tokens.Close();
    EXPECT_FALSE(m.chain->Running());
    EXPECT_FALSE(m.blocker->activeSelf());
    EXPECT_FALSE(m.back->buttonBlocked);
}

TEST(MenuChain, StepsThatEndAtOnceRunInTurnWithoutNesting) {
    Menu m;
    for (auto* s : {&m.wheel, &m.intake, &m.tokens}) s->due = s->instant = true;
    m.chain->CheckPoints();
    EXPECT_EQ(m.log, (std::vector<std::string>{"wheel", "intake", "tokens"}));
    EXPECT_FALSE(m.chain->Running());
    EXPECT_FALSE(m.Blocked());
}

TEST(MenuChain, NothingDueLeavesTheMenuFreeAndTheChainIsTheHubsController) {
    Menu m;
    m.chain->CheckPoints();
    EXPECT_TRUE(m.log.empty());
    EXPECT_FALSE(m.Blocked());
    EXPECT_EQ(VNTools::Get<IMenuController>(), m.chain);
}

TEST(MenuChain, AStepAddedFirstRunsBeforeTheOnesBuiltEarlier) {
    Menu m;
    Step bonus{"bonus", m.log};
    m.chain->AddFirst(bonus);
    bonus.due = m.wheel.due = true;
    m.chain->CheckPoints();
    EXPECT_EQ(m.log, (std::vector<std::string>{"bonus"}));
    bonus.Close();
    EXPECT_EQ(m.log, (std::vector<std::string>{"bonus", "wheel"}));
}

// However a popup closes (its button, the back key, a failure) it reports at most once: a second
// report must not end the popup the chain showed next, nor unblock the menu under it.
TEST(MenuChain, APopupsSecondReportIsIgnored) {
    Menu m;
    m.wheel.due = m.intake.due = true;
    m.chain->CheckPoints();
    IMenuController* wheelsCallback = m.wheel.open;
    ASSERT_NE(wheelsCallback, nullptr);
    m.wheel.Close();
    ASSERT_EQ(m.log, (std::vector<std::string>{"wheel", "intake"}));
    wheelsCallback->CheckPoints();
    EXPECT_EQ(m.log, (std::vector<std::string>{"wheel", "intake"}));
    EXPECT_TRUE(m.chain->Running());
    EXPECT_TRUE(m.Blocked());
    // The intake's own report still goes on with the chain, once.
    IMenuController* intakesCallback = m.intake.open;
    m.intake.Close();
    EXPECT_FALSE(m.Blocked());
    m.tokens.due = true;
    intakesCallback->CheckPoints();
    EXPECT_TRUE(m.log.size() == 2 && !m.Blocked());
}

// A step that was not due never gets to go on with the chain later.
TEST(MenuChain, AStepThatWasNotDueCannotReportLater) {
    Menu m;
    struct Grabber : IPopupChainStep {
        bool StartIfDue(IMenuController& chain) override {
            kept = &chain;
            return false;
        }
        IMenuController* kept = nullptr;
    } grabber;
    m.chain->AddFirst(grabber);
    m.wheel.due = true;
    m.chain->CheckPoints();
    ASSERT_EQ(m.log, (std::vector<std::string>{"wheel"}));
    m.tokens.due = true;
    grabber.kept->CheckPoints();
    EXPECT_EQ(m.log, (std::vector<std::string>{"wheel"}));
    EXPECT_TRUE(m.Blocked());
}

}  // namespace
