/*
 * Drives the menu's controller, top bar and character panel in a small test world. Hub provides
 * the services and the faked records; Menu and TopBar add the objects their tests need, and the
 * character test builds its own. Components start on the first frame, so a test sets its records
 * first, runs a frame and then reads the widgets. After that, events, clicks and popup closes act
 * at once, and their results are checked without another frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/VNBackButton.h"
#include "framework/settings/VNActionEvents.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/testing/SoundProbe.h"
#include "menus/MainCharacterView.h"
#include "menus/MainTopView.h"
#include "menus/MenuController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "progression/menu/MenuChain.h"

namespace {
using platform::engine::GameObject;
using platform::engine::testing::TestWorld;

// Records whose answers a test sets through the fields. Level and experience are the same for
// whichever character is asked, and a currency other than coins or beans has a balance of 0. The
// methods not overridden keep the interface's own answers.
struct Records : IPlayerRecords {
    std::int32_t TrophyPointsToReceive() const override { return pending; }
    std::int32_t GetCurrencyValue(std::int32_t currency) const override {
        return currency == static_cast<std::int32_t>(CurrenciesEnum::Coins)   ? coins
               : currency == static_cast<std::int32_t>(CurrenciesEnum::Beans) ? beans
                                                                              : 0;
    }
    std::int32_t GetTruqueiroLevel(std::int32_t) const override { return level; }
    std::int32_t GetTruqueiroExperience(std::int32_t) const override { return experience; }
    int pending = 0, coins = 0, beans = 0, level = 1, experience = 0;
};

// A popup of the chain, due while `due` is set; it stays up until Close.
struct Popup : IPopupChainStep {
    bool StartIfDue(IMenuController& chain) override {
        if (!due) return false;
        // Cleared on starting, so that the chain's next round finds this popup not due and moves
        // on to the one after it instead of opening it again.
        due = false;
        open = &chain;
        return true;
    }
    void Close() {
        if (auto* chain = open) {
            // Cleared before the chain is called, because CheckPoints may start popups within the
            // call and a later reset would wipe a fresh value. It also makes a second Close do
            // nothing.
            open = nullptr;
            chain->CheckPoints();
        }
    }
    bool due = false;
    IMenuController* open = nullptr;
};

// A hub (back button, game rules, sound, action events, the records) and an empty scene.
struct Hub {
    Hub() : scope(world) {
        hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        back = hub->AddComponent<VNBackButton>();
        game = hub->AddComponent<VNGameController>();
        sounds = framework::testing::SoundProbe(*hub, {});
        events = hub->AddComponent<VNActionEvents>();
        // The VNTools component is added before anything is registered with the hub. The records
        // are a member of this struct, not owned by the hub.
        VNTools::Register<IPlayerRecords>(&records);
    }
    // The body runs before the members are destroyed, so the hub lets go of the records while they
    // still exist.
    ~Hub() { VNTools::Unregister<IPlayerRecords>(&records); }

    // Declared before scope, which is built from it. Members are destroyed in reverse order, so
    // the scope ends before its world, and the world goes last of all, after the records.
    TestWorld world;
    platform::engine::World::Scope scope;
    Records records;
    GameObject* hub = nullptr;
    VNBackButton* back = nullptr;
    VNGameController* game = nullptr;
    VNActionEvents* events = nullptr;
    framework::testing::SoundProbe sounds;
};

// The menu as its builder makes it: the chain with its popups, then the controller taking it over.
struct Menu : Hub {
    // The base has already set up the hub by the time this body runs. StandDown has to come before
    // Take, because Take copies the chain's start flag and would not notice a later change.
    explicit Menu(bool namePrompt = false) {
        auto* root = world.CreateGameObject("Menu");
        blocker = world.CreateGameObject("Blocker", root);
        chain = root->AddComponent<MenuChain>();
        chain->panelBlockPoints = blocker;
        // The popups are asked in the order they are added, so the wheel comes before the intake.
        chain->Add(wheel);
        chain->Add(intake);
        if (namePrompt) chain->StandDown();
        menu = root->AddComponent<MenuController>();
        menu->Take(*chain);
    }
    // True if either block is on, so expecting false demands that both are off. Expecting true
    // would pass with only one, which is why the popup test also checks the two separately.
    bool Blocked() const { return blocker->activeSelf() || back->buttonBlocked; }

    Popup wheel, intake;
    GameObject* blocker = nullptr;
    MenuChain* chain = nullptr;
    MenuController* menu = nullptr;
};

TEST(MenuController, TheWakeResetsTheClockTheMusicAndTheCastleMarkThenFreesTheMenuWhenNothingIsDue) {
    Menu m;
    // The time scale and the castle mark start at values the wake has to change, so the checks
    // cannot pass on defaults.
    m.world.clock().setTimeScale(0.25f);
    m.game->castleEvent = true;
    m.world.RunFrames(1);
    EXPECT_FLOAT_EQ(m.world.clock().timeScale(), 1);
    EXPECT_FALSE(m.game->castleEvent);
    // Nothing due: the blocker went up and down within the first frame.
    EXPECT_FALSE(m.Blocked());
    m.world.RunFor(2.0f);
    EXPECT_TRUE(m.sounds.MusicPlaying());
}

// A program run faster for a test keeps its speed across the menu.
TEST(MenuController, TheWakeKeepsAFasterNormalSpeed) {
    Menu m;
    // With a normal speed of 8 and a clock stopped at 0, a wake that set the scale to a fixed 1
    // would fail here.
    m.world.clock().setNormalTimeScale(8);
    m.world.clock().setTimeScale(0);
    m.world.RunFrames(1);
    EXPECT_FLOAT_EQ(m.world.clock().timeScale(), 8);
}

TEST(MenuController, ThePendingPopupsRunOneAtATimeAndTheMenuIsFreedAfterTheLast) {
    Menu m;
    m.records.pending = 12;
    m.wheel.due = m.intake.due = true;
    m.world.RunFrames(1);
    // The wake stored the 12 and an open popup holds the chain, so onIdle has not cleared it yet.
    EXPECT_EQ(m.menu->pointsToReceiveAux, 12);
    ASSERT_NE(m.wheel.open, nullptr);
    EXPECT_EQ(m.intake.open, nullptr);
    EXPECT_TRUE(m.blocker->activeSelf() && m.back->buttonBlocked);
    // Close calls back into the chain, which opens the intake within this same call; no frame has
    // to pass.
    m.wheel.Close();
    ASSERT_NE(m.intake.open, nullptr);
    EXPECT_TRUE(m.Blocked());
    // The chain now finds nothing due: it lifts both blocks and calls onIdle, which sets the
    // pending points to 0.
    m.intake.Close();
    EXPECT_FALSE(m.Blocked());
    EXPECT_EQ(m.menu->pointsToReceiveAux, 0);
}

// A new player's first visit: the name prompt has the menu; the chain does not run and the
// pending points wait for the next visit.
TEST(MenuController, TheNamePromptsVisitRunsNoChain) {
    Menu m(/*namePrompt=*/true);
    m.records.pending = 9;
    // Due on purpose: a chain that ran would open the wheel and clear this flag, so both checks
    // below would fail.
    m.wheel.due = true;
    m.world.RunFrames(2);
    EXPECT_EQ(m.wheel.open, nullptr);
    EXPECT_TRUE(m.wheel.due);
    // The points are read at the wake even without a chain run. They stay at 9 because onIdle,
    // which clears them, is not called.
    EXPECT_EQ(m.menu->pointsToReceiveAux, 9);
    // The prompt unblocks the back key when it closes; until then the menu keeps it blocked.
    EXPECT_TRUE(m.back->buttonBlocked);
}

// The top bar with its two counters and both titles, as the home builds it.
struct TopBar : Hub {
    TopBar() {
        auto* canvas = world.CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        auto* bar = world.CreateGameObject("Top", canvas);
        for (auto currency : {CurrenciesEnum::Coins, CurrenciesEnum::Beans}) {
            auto* object = world.CreateGameObject("Counter", bar);
            auto* counter = object->AddComponent<CurrencyTopView>();
            counter->_Currency = currency;
            // The counter's own object is the one it shows and hides, so CountersShown can read
            // the result of SetActive straight from the component's object.
            counter->_CurrencyObject = object;
            counter->_CurrencyValue =
                world.CreateGameObject("Value", object)->AddComponent<platform::ui::Label>();
            counters.push_back(counter);
        }
        left = world.CreateGameObject("Left", bar)->AddComponent<platform::ui::Label>();
        centre = world.CreateGameObject("Centre", bar)->AddComponent<platform::ui::Label>();
        line = world.CreateGameObject("Line", bar);
        ret = world.CreateGameObject("Return", bar)->AddComponent<platform::ui::Button>();
        home = world.CreateGameObject("Home", bar)->AddComponent<platform::ui::Button>();
        top = bar->AddComponent<MainTopView>();
        for (auto* c : counters) top->currencyTopView.push_back(c);
        top->_PanelNameLeftText = left;
        top->_PanelNameCenterText = centre;
        top->_TopLignImage = line;
        top->_ReturnButton = ret;
        top->_HomeButton = home;
    }
    // Names each active title label with its text. Two labels active at once would give a joined
    // text that matches no expected value, and the home state gives an empty one.
    std::string Shown() const {
        std::string shown;
        if (left->gameObject().activeSelf()) shown += "left:" + left->text();
        if (centre->gameObject().activeSelf()) shown += "centre:" + centre->text();
        return shown;
    }
    bool CountersShown() const {
        return counters[0]->gameObject().activeSelf() && counters[1]->gameObject().activeSelf();
    }
    // Needs the line and the return button together, as SetPanel switches both. Its false alone
    // does not prove that both are hidden.
    bool PanelShown() const { return line->activeSelf() && ret->gameObject().activeSelf(); }

    std::vector<CurrencyTopView*> counters;
    platform::ui::Label *left = nullptr, *centre = nullptr;
    GameObject* line = nullptr;
    platform::ui::Button *ret = nullptr, *home = nullptr;
    MainTopView* top = nullptr;
};

TEST(MainTopView, StartsHomeWithTheBalancesAndFollowsTheCurrencyEvent) {
    TopBar t;
    t.records.coins = 1250;
    t.records.beans = 30;
    t.world.RunFrames(1);
    EXPECT_EQ(VNTools::Get<IMainTopView>(), t.top);
    EXPECT_EQ(t.counters[0]->_CurrencyValue->text(), "1250");
    EXPECT_EQ(t.counters[1]->_CurrencyValue->text(), "30");
    EXPECT_FALSE(t.home->gameObject().activeSelf());
    EXPECT_FALSE(t.PanelShown());
    EXPECT_TRUE(t.CountersShown());
    // The new balance reaches the label only through the event: the bar does not poll the records,
    // so changing the field alone would leave "30" on show.
    t.records.beans = 80;
    t.events->UpdateCurrencies();
    EXPECT_EQ(t.counters[1]->_CurrencyValue->text(), "80");
}

TEST(MainTopView, ClosingPanelsInReverseShowsEachEarlierTitleAndTheLastCloseReturnsHome) {
    TopBar t;
    // Start has to run before the first ShowPanel, since it ends by hiding the line and the return
    // button.
    t.world.RunFrames(1);
    t.top->ShowPanel("LOBBY", HeaderAlign::Left, false);
    t.top->ShowPanel("PERFIL", HeaderAlign::Center, true);
    // The newest panel decides alone: its title replaces PERFIL and its false hides the counters
    // that PERFIL had shown.
    t.top->ShowPanel("Medalhas", HeaderAlign::Left, false);
    EXPECT_EQ(t.Shown(), "left:Medalhas");
    EXPECT_FALSE(t.CountersShown());
    EXPECT_TRUE(t.PanelShown());
    struct Step {
        bool showCurrencies;
        const char* shown;
        bool counters;
        bool panel;
    };
    // Each step gives the argument for HidePanel and the state expected after it. The three open
    // panels shrink to two, one and none, and the fourth close finds the stack already empty.
    // While a panel remains, the counters follow the argument; from the third step on they are
    // shown despite the false.
    const Step closes[] = {
        {true, "centre:PERFIL", true, true},
        {false, "left:LOBBY", false, true},
        // The last close: home, balances shown although the panel asked to hide them.
        {false, "", true, false},
        // A close with nothing open keeps the home state.
        {false, "", true, false},
    };
    for (const auto& step : closes) {
        t.top->HidePanel(step.showCurrencies);
        EXPECT_EQ(t.Shown(), step.shown);
        EXPECT_EQ(t.CountersShown(), step.counters) << step.shown;
        EXPECT_EQ(t.PanelShown(), step.panel) << step.shown;
    }
    EXPECT_TRUE(t.top->panelsOpeneds().empty());
    EXPECT_TRUE(t.top->listHeaderAlign().empty());
}

TEST(MainTopView, TheReturnButtonFiresTheTopBackAction) {
    TopBar t;
    int closed = 0;
    auto action = std::make_shared<platform::engine::Event<>>();
    action->Add([&] { ++closed; });
    t.back->AddEvent(action);
    t.world.RunFor(1.0f);
    t.top->ShowPanel("LOBBY", HeaderAlign::Left, true);
    // The click runs the bar's handler, which calls ClickReturn on the hub's back button, and that
    // fires the action added above. The action only counts, so the bar's own stack still holds
    // LOBBY afterwards.
    t.ret->onClick.Invoke();
    EXPECT_EQ(closed, 1);
}

TEST(MainCharacterView, ShowsExperienceOfTheNextLevelUntilTheTopLevel) {
    struct Case {
        int level, experience;
        MainCharacterView::Shown shown;
    };
    // Levels 4 and 5 lie on either side of a change from class 1 to class 2. Level 34 is the last
    // with a next level to reach, 35 is the first at the top, and 40 shows that higher levels read
    // the same. ShownFor is static, so no hub or scene is needed.
    const Case cases[] = {
        // The requirement is the next level's, the class the level's own.
        {4, 20, {20, 50, 1, "20/50"}}, {5, 20, {20, 100, 2, "20/100"}}, {34, 120, {120, 400, 7, "120/400"}},
        {35, 120, {1, 1, 8, "MAX"}},   {40, 0, {1, 1, 8, "MAX"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MainCharacterView::ShownFor(c.level, c.experience), c.shown) << "level " << c.level;
}

TEST(MainCharacterView, RefreshesOnTheCharacterEventAndOpensTheProfileFromTheAvatar) {
    Hub h;
    auto* object = h.world.CreateGameObject("Character");
    auto* level = h.world.CreateGameObject("Level", object)->AddComponent<platform::ui::Label>();
    auto* exp = h.world.CreateGameObject("Exp", object)->AddComponent<platform::ui::Label>();
    auto* avatar = h.world.CreateGameObject("Avatar", object)->AddComponent<platform::ui::Button>();
    auto* view = object->AddComponent<MainCharacterView>();
    // Only the two labels and the avatar button are set. The figure, slider and class image stay
    // empty, which the view has to skip without failing.
    view->_levelText = level;
    view->_expText = exp;
    view->_AvatarButton.push_back(avatar);
    int opened = 0;
    view->openOwnProfile = [&] { ++opened; };
    h.records.level = 34;
    h.records.experience = 120;
    h.world.RunFrames(1);
    EXPECT_EQ(VNTools::Get<IMainCharacterView>(), view);
    EXPECT_EQ(level->text(), "34");
    EXPECT_EQ(exp->text(), "120/400");
    // The experience stays at 120, so the change from "120/400" to "MAX" can come only from
    // reaching the top level.
    h.records.level = 35;
    h.events->UpdateCharacterMainMenu();
    EXPECT_EQ(level->text(), "35");
    EXPECT_EQ(exp->text(), "MAX");
    avatar->onClick.Invoke();
    EXPECT_EQ(opened, 1);
}

}  // namespace
