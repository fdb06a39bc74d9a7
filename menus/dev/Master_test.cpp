/*
 * Checks the developer menu, from its plain number rules up to the built screens. The rule tests
 * feed tables of inputs straight to MasterRules. The screen tests build the hub and its panels in
 * a simulated world, press buttons and type into fields by object name, then read the profile, the
 * stored records, the toast or the log. They share one fixture whose Press also runs frames, so a
 * handler's work is done before the checks. Stored records are read after a Drain. The room tests
 * extend that fixture and call the room callbacks themselves.
 */
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>

#include "framework/hub/IBannerAds.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNDataBase.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderAnimVN.h"
#include "menus/dev/MasterRules.h"
#include "menus/dev/MasterScreens.h"
#include "menus/dev/MasterTests.h"
#include "menus/dev/MasterTexts.h"
#include "menus/dev/MasterViews.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/rooms/Client.h"
#include "platform/rooms/Room.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "progression/trophyroad/testing/TrophyTesting.h"
#include "table/score/LevelController.h"

namespace {
namespace ui = platform::ui;
using platform::engine::LogCapture;
using platform::engine::LogLevel;
namespace T = MasterTexts;

TEST(MasterRules, NumbersAreWholeDecimalsInTheThirtyTwoBitRange) {
    struct Case {
        const char* text;
        std::optional<std::int32_t> value;
    };
    // Blanks are dropped at the ends but not inside: " 42 " gives 42 while "1 2" gives nothing.
    // One sign may lead, but digits must follow it. 2147483647 is the largest value accepted; one
    // more gives no value instead of wrapping round.
    const Case cases[] = {
        {"0", 0},
        {"120", 120},
        {" 42 ", 42},
        {"+7", 7},
        {"-15", -15},
        {"2147483647", 2147483647},
        {"2147483648", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"12a", std::nullopt},
        {"a12", std::nullopt},
        {"1.5", std::nullopt},
        {"1 2", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MasterRules::ParseNumber(c.text), c.value) << "'" << c.text << "'";
}

TEST(MasterRules, ACharacterIdIsOneOfTheEnumsNumbers) {
    struct Case {
        const char* text;
        std::optional<RadivuririEnum> id;
    };
    // Being a number is not enough: 111 parses but no enumerator has that value, so it gives
    // nothing. The enumerator's name is refused too; only its number counts.
    const Case cases[] = {
        {"110", RadivuririEnum::player110},
        {"210", RadivuririEnum::player210},
        {"1000", RadivuririEnum::Boss01},
        {"111", std::nullopt},
        {"0", std::nullopt},
        {"player110", std::nullopt},
        {"-110", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MasterRules::ParseCharacter(c.text), c.id) << c.text;
}

TEST(MasterRules, ThePointsChangeStaysInRange) {
    // The arguments are the present points and the wanted points, and the result is what must be
    // added: from 500 to 800 is 300.
    EXPECT_EQ(MasterRules::PointsChange(500, 800), 300);
    EXPECT_EQ(MasterRules::PointsChange(500, 0), -500);
    // The true difference is 2147483657, ten above the 32-bit maximum, so the result stops at the
    // maximum. The next line does the same at the lower end.
    EXPECT_EQ(MasterRules::PointsChange(-10, 2147483647), 2147483647);
    EXPECT_EQ(MasterRules::PointsChange(10, -2147483647 - 1), -2147483647 - 1);
}

// Three outcomes are kept apart: a picture's name, an empty string for a kind whose list has no
// entry at that id, and no value for a kind without a picture.
TEST(MasterRules, TheLastItemsPictureByKind) {
    const auto& catalogue = rewards_testing::ShippedCatalogue();
    const auto& coins = catalogue.currencies.GetValue(CurrenciesEnum::Coins).Sprite;
    const auto& tokens = catalogue.currencies.GetValue(CurrenciesEnum::TokensDouble).Sprite;
    const auto& none = catalogue.currencies.GetValue(CurrenciesEnum::none).Sprite;
    // The table below reads coins[1], so a shorter list has to stop the test here.
    ASSERT_GT(coins.size(), 1u);
    // Gives an empty string past the end, the same answer the rule gives for coins with id 999, so
    // the expectations hold even if one of these lists is empty.
    const auto at = [](const std::vector<std::string>& list, std::size_t i) {
        return i < list.size() ? list[i] : std::string();
    };
    struct Case {
        Itens kind;
        std::int32_t id;
        std::optional<std::string> picture;
    };
    const Case cases[] = {
        {Itens::players, 120, catalogue.players.GetValue(RadivuririEnum::player120).Sprite.at(0)},
        {Itens::coins, 1, coins[1]},
        {Itens::coins, 999, std::string()},
        {Itens::doubleSeasonPoints, 0, at(tokens, 0)},
        {Itens::smartPointsDrink, 0, at(none, 0)},
        {Itens::boxNormal, 0, catalogue.itens.GetValue(Itens::boxNormal).Sprite},
        {Itens::boxMega, 0, catalogue.itens.GetValue(Itens::boxMega).Sprite},
        {Itens::events, 0, catalogue.itens.GetValue(Itens::events).Sprite},
        {Itens::beans, 1, std::nullopt},
        {Itens::none, 0, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MasterRules::LastItemPicture(catalogue, c.kind, c.id), c.picture)
            << platform::engine::EnumName(c.kind) << " " << c.id;
}

// The hub and its panels over a signed-in player's records (110 owned, 500 trophies, tier 1), with
// the catalogue's holder, the database flags and a toast.
struct Master : trophy_testing::MenuFixture {
    Master() {
        platform::engine::Log::SetConsoleLevel(LogLevel::Warning);
        OpenGate();
        // The services and the toast are attached before the first frames run, so a component that
        // looks them up when it starts finds them.
        hub->gameObject().AddComponent<DefinitionsController>();
        db = hub->gameObject().AddComponent<VNDataBase>();
        auto* toastObject = world().CreateGameObject("Toast", &hub->gameObject());
        toast = toastObject->AddComponent<ui::Label>();
        auto* toastView = toastObject->AddComponent<ToastView>();
        // Wired by hand so that a message shown through VNMessages lands in the label that Toast()
        // reads.
        toastView->_DescText = toast;
        hub->gameObject().AddComponent<VNMessages>()->toast = toastView;
        banner = hub->gameObject().AddComponent<BannerAdsStandIn>();
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        view = &MasterScreens::BuildMaster(world(), *canvas);
        Run();
    }
    // The console level is not part of the fixture and would outlast it, so it is put back for the
    // tests that follow.
    ~Master() { platform::engine::Log::SetConsoleLevel(LogLevel::Info); }
    platform::engine::testing::TestWorld& world() { return backend.world; }
    void Run() { world().RunFrames(2); }
    // An object on a shut panel is not found by name, so the hub button of its panel has to be
    // pressed first. A failed assertion here leaves only this helper; the calling test goes on.
    void Press(const char* button) {
        auto* object = world().Find(button);
        ASSERT_NE(object, nullptr) << button;
        ASSERT_TRUE(object->activeInHierarchy()) << button;
        object->GetComponent<ui::Button>()->Press();
        Run();
    }
    // The field's panel must be open, as the lookup result is used directly. No frames run here;
    // the text is taken up by the next Press.
    void Type(const char* field, const std::string& text) {
        world().Find(field)->GetComponent<ui::InputField>()->setText(text);
    }
    std::string Field(const char* field) {
        return world().Find(field)->GetComponent<ui::InputField>()->text();
    }
    // Goes through the view's own references because a lookup by name misses shut panels. An
    // unknown name records a failure besides returning false, so a misspelt panel cannot pass an
    // EXPECT_FALSE.
    bool Shown(std::string_view panel) {
        for (auto& ref : view->objPanels)
            if (auto* object = ref.Get(); object && object->name() == panel) return object->activeSelf();
        ADD_FAILURE() << "no panel " << panel;
        return false;
    }
    // Reading also clears the label, so a later call shows only a message that came after this
    // one, even when both have the same text.
    std::string Toast() {
        auto text = toast->text();
        toast->setText("");
        return text;
    }

    // Plain observers: the world's game objects own what these point to, so they are valid only
    // while the fixture's world lives.
    VNDataBase* db = nullptr;
    ui::Label* toast = nullptr;
    platform::engine::GameObject* canvas = nullptr;
    GameMasterView* view = nullptr;
    BannerAdsStandIn* banner = nullptr;
};

TEST(MasterScreens, EveryLayoutBuilds) {
    Master f;
    // Each layout gets a parent of its own, and finding the id of its first row shows that the
    // build produced that object.
    for (auto rows : MasterScreens::Layouts()) {
        auto* parent = f.world().CreateGameObject("LayoutParent", f.canvas);
        auto layout = Varnel::Games::UiLayout::Build(f.world(), *parent, rows, ScreenTheme());
        EXPECT_NE(layout.Find(rows.front().id), nullptr) << rows.front().id;
    }
}

TEST(GameMasterView, EachPanelButtonShowsItsPanelAloneAndCloseHidesIt) {
    Master f;
    for (auto name : MasterRules::kPanelNames) EXPECT_FALSE(f.Shown(name)) << name << " starts shut";
    // The order is that of kPanelNames: button i must open panel i, so a change to one list needs
    // the same change in the other.
    const char* buttons[] = {"MasterPlayers", "MasterTrophy",         "MasterMission",
                             "MasterSeason",  "MasterMailBox",        "MasterCreators",
                             "MasterDecks",   "MasterValuablePlayer", "MasterSearchContentCreator",
                             "MasterAds",     "MasterNotifications",  "MasterPlayerReports"};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        f.Press(buttons[i]);
        // Every panel is checked after each press, not just the new one, so a panel left open by
        // the previous round is caught.
        for (std::size_t j = 0; j < MasterRules::kPanelNames.size(); ++j)
            EXPECT_EQ(f.Shown(MasterRules::kPanelNames[j]), i == j)
                << buttons[i] << " / " << MasterRules::kPanelNames[j];
    }
    // The loop ends with the player reports open, so that panel's close button is the one that can
    // be pressed.
    f.Press("Popup_PlayerReportsClose");
    for (auto name : MasterRules::kPanelNames) EXPECT_FALSE(f.Shown(name)) << name;
}

TEST(PlayersMasterView, UnlockLoadSaveAndResetACharacter) {
    Master f;
    f.Press("MasterPlayers");
    f.Type("PlayersId", "120");
    // The character must start locked, or the check after the unlock would prove nothing.
    ASSERT_FALSE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player120, 1));
    f.Press("PlayersUnlock");
    EXPECT_TRUE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player120, 1));

    f.Type("PlayersPoints", "35");
    f.Type("PlayersLevel", "4");
    f.Press("PlayersSave");
    // The store is read after the drain, so that the writes the button started have arrived.
    f.Drain();
    EXPECT_EQ(f.Stored("Radivuriri/player120/Level").get<int>(), 4);
    EXPECT_EQ(f.Stored("Radivuriri/player120/Experience").get<int>(), 35);

    // Both fields are emptied first, so the 35 and the 4 seen afterwards can only come from the
    // load.
    f.Type("PlayersPoints", "");
    f.Type("PlayersLevel", "");
    f.Press("PlayersLoad");
    EXPECT_EQ(f.Field("PlayersPoints"), "35");
    EXPECT_EQ(f.Field("PlayersLevel"), "4");

    // A reset goes back to level 1 with 0 points, in the fields as well as in the stored record.
    f.Press("PlayersReset");
    f.Drain();
    EXPECT_EQ(f.Field("PlayersLevel"), "1");
    EXPECT_EQ(f.Field("PlayersPoints"), "0");
    EXPECT_EQ(f.Stored("Radivuriri/player120/Level").get<int>(), 1);
}

TEST(PlayersMasterView, ABadNumberChangesNothing) {
    struct Case {
        const char* id;
        const char* points;
        const char* level;
    };
    // The first four rows fail on the id: no number, no such character, or empty. The others use
    // the valid id 130 and fail on the points or the level: -1 is too low for points, 0 too low
    // for a level, and 99999999999 does not fit 32 bits.
    const Case cases[] = {
        {"abc", "10", "2"},  {"121", "10", "2"}, {"", "10", "2"},
        {"1001", "10", "2"}, {"130", "x", "2"},  {"130", "10", "2.5"},
        {"130", "-1", "2"},  {"130", "10", "0"}, {"130", "99999999999", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.points + " " + c.level);
        // A new fixture for each row, so no record or toast carries over from the row before.
        Master f;
        f.Press("MasterPlayers");
        f.Type("PlayersId", c.id);
        f.Type("PlayersPoints", c.points);
        f.Type("PlayersLevel", c.level);
        f.Press("PlayersSave");
        f.Drain();
        EXPECT_TRUE(f.Stored("Radivuriri/player130").is_null()) << "nothing written";
        EXPECT_EQ(f.Toast(), T::kBadNumber);
        // Unlock and reset depend on the id alone. With the valid 130 they would succeed despite
        // the bad points or level, so those rows are left out.
        if (std::string(c.id) != "130") {
            // A bad id points to no single record, so the whole tree of characters is compared
            // before and after.
            const auto before = f.Stored("Radivuriri");
            f.Press("PlayersUnlock");
            f.Press("PlayersReset");
            f.Drain();
            EXPECT_EQ(f.Stored("Radivuriri"), before) << "no character record changed";
            EXPECT_EQ(f.Toast(), T::kBadNumber);
        }
    }
}

TEST(TrophyMasterView, ShowsThePointsAndTheTierThenSetsTheTypedPoints) {
    Master f;
    f.Press("MasterTrophy");
    EXPECT_EQ(f.Field("TrophyPoints"), "500");
    EXPECT_EQ(f.Field("TrophyLastCollect"), std::string(T::kLastCollect) + "1");

    // The field holds the wanted total, not an amount to add: 800 typed over 500 ends at 800, both
    // in the loaded profile and in the store.
    f.Type("TrophyPoints", "800");
    f.Press("TrophyUpdate");
    f.Drain();
    EXPECT_EQ(f.profile->User()->TrophyRoadData.Points, 800);
    EXPECT_EQ(f.Stored("User/TrophyRoadData/Points").get<int>(), 800);

    // A bad number and the reset change nothing; the reset only logs.
    for (const char* text : {"8o0", "", "1e3"}) {
        f.Type("TrophyPoints", text);
        f.Press("TrophyUpdate");
        EXPECT_EQ(f.profile->User()->TrophyRoadData.Points, 800) << text;
        EXPECT_EQ(f.Toast(), T::kBadNumber);
    }
    // The capture starts after the bad numbers, so the single error counted below belongs to the
    // reset.
    LogCapture log;
    f.Press("TrophyReset");
    EXPECT_TRUE(log.Contains("removi por enquanto"));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
    EXPECT_EQ(f.profile->User()->TrophyRoadData.Points, 800);
}

TEST(MasterAdsView, TheBannerAndTheRewardedVideoByHand) {
    Master f;
    f.Press("MasterAds");
    f.Press("AdsBanner");
    EXPECT_EQ(f.banner->shows, 1);
    f.Press("AdsStopBanner");
    EXPECT_EQ(f.banner->hides, 1);
    {
        // The capture lives only inside this block, so the count covers this one press and not the
        // video that follows.
        LogCapture log;
        f.Press("AdsStopRewarded");
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "not supported";
    }
    // The rewarded video has to be ready before its button is pressed, or no reward would follow.
    ASSERT_TRUE(f.VideoReady());
    f.Press("AdsRewarded");
    // The reward's message may need more frames than Press runs, so the world goes on until the
    // toast has text or the limit is reached.
    ASSERT_TRUE(f.world().RunUntil([&] { return !f.toast->text().empty(); }, 10));
    EXPECT_EQ(f.Toast(), platform::engine::Format(T::kRewardEarned, "None"));
}

TEST(MissionAndNotifications, TheirButtonsOnlyCheckAndLog) {
    Master f;
    f.Press("MasterMission");
    f.Type("MissionNumber", "abc");
    f.Press("MissionUpdateData");
    EXPECT_EQ(f.Toast(), T::kBadNumber);
    f.Type("MissionNumber", "12");
    f.Press("MissionUpdateData");
    // An accepted number gives no message. The earlier toast was cleared when it was read, so
    // empty text here means nothing new was shown.
    EXPECT_EQ(f.Toast(), "");
    f.Press("MasterNotifications");
    LogCapture log;
    f.Press("NotificationsSend");
    EXPECT_TRUE(log.Contains("Caiu aqui"));
}

TEST(VNProfiler, TheAverageFrameRateSinceItStarted) {
    Master f;
    auto* profiler = f.world().Find("MasterFps")->GetComponent<VNProfiler>();
    ASSERT_NE(profiler, nullptr);
    auto& clock = f.world().clock();
    // Both readings are taken before the frames run, so the rate is the frames added divided by
    // the time added.
    const auto frames = clock.frameCount();
    const double time = clock.realtimeSinceStartupAsDouble();
    f.world().RunFrames(30);
    const double rate =
        static_cast<double>(clock.frameCount() - frames) / (clock.realtimeSinceStartupAsDouble() - time);
    // Started a few frames earlier: the average is close to the rate of these 30.
    EXPECT_NEAR(profiler->avgFrameRate, rate, rate * 0.05);
    // The label shows the average rounded to a whole number.
    EXPECT_EQ(f.world().Find("MasterFps")->GetComponent<ui::Label>()->text(),
              fmt::format("{:.0f} FPS", profiler->avgFrameRate));
}

}  // namespace

namespace {

TEST(MasterRules, TheRoomsPlayersListIsAJsonListOfIdsElseEmpty) {
    using Ids = std::vector<std::string>;
    struct Case {
        const char* json;
        Ids ids;
    };
    // One wrong element spoils the whole list: ["a",2] gives no ids at all, not just "a". Valid
    // JSON that is not a list also counts as empty.
    const Case cases[] = {
        {R"(["a","b"])", {"a", "b"}},
        {"[]", {}},
        {"", {}},
        {"not json", {}},
        {R"(["a",)", {}},
        {R"({"a":1})", {}},
        {R"("a")", {}},
        {R"(["a",2])", {}},
        {R"(["a",null])", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(MasterRules::ParsePlayerIds(c.json), c.ids) << c.json;
    // The quote inside the second id has to be escaped, or the text could not be parsed back into
    // the same two ids.
    EXPECT_EQ(MasterRules::PlayerIdsJson({"a", "b\"c"}), R"(["a","b\"c"])");
    // An id that is no UTF-8 is written, not thrown.
    EXPECT_FALSE(MasterRules::PlayerIdsJson({std::string("\xff")}).empty());
}

TEST(TestController, TheBarTheLevelsAndTheBlackout) {
    Master f;
    f.Press("MasterTests");
    ASSERT_TRUE(f.Shown(MasterScreens::kTestsPanel));
    auto* text = f.world().Find("TestsExpText")->GetComponent<ui::Label>();
    auto* slider = f.world().Find("TestsSlider")->GetComponent<ui::Slider>();
    EXPECT_EQ(text->text(), "120/200");
    EXPECT_FLOAT_EQ(slider->value(), 120);
    EXPECT_FLOAT_EQ(slider->maxValue(), 200);
    // The click moves only the upper bound, from 200 to 800; the value stays at 120.
    f.Press("TestsClick");
    EXPECT_EQ(text->text(), "120/800");
    EXPECT_FLOAT_EQ(slider->maxValue(), 800);

    // Found through the controller: a shut object is not found by name.
    auto* controller = f.world().Find(MasterScreens::kTestsPanel)->GetComponent<TestController>();
    ASSERT_EQ(controller->levelsObj.size(), 2u);
    auto* one = controller->levelsObj[0].Get();
    auto* two = controller->levelsObj[1].Get();
    auto* blackout = controller->_Blackout.Get();
    // The pointers are fetched once and kept, because the presses below switch these objects on
    // and off.
    ASSERT_TRUE(one && two && blackout);
    // Reads the probe's own flag, not whether it is visible in the hierarchy, so it also answers
    // for a level that is shut, as level one is during the blackout.
    auto light = [](platform::engine::GameObject* level) {
        return level->GetComponent<Varnel::Games::LevelController>()->_lightProbe.front()->activeSelf();
    };
    EXPECT_TRUE(one->activeSelf());
    EXPECT_FALSE(two->activeSelf());
    f.Press("TestsLevel2");
    EXPECT_FALSE(one->activeSelf());
    EXPECT_TRUE(two->activeSelf());
    EXPECT_EQ(controller->openedLevel->id, 2);

    // The blackout hands the opened level the state it had: on turns the lights off, off on again.
    EXPECT_FALSE(blackout->activeSelf());
    f.Press("TestsBlackoutButton");
    EXPECT_TRUE(blackout->activeSelf());
    EXPECT_FALSE(light(two));
    EXPECT_TRUE(light(one)) << "only the opened level";
    f.Press("TestsBlackoutButton");
    EXPECT_FALSE(blackout->activeSelf());
    EXPECT_TRUE(light(two));
    f.Press("TestsLevel1");
    EXPECT_TRUE(one->activeSelf());
    EXPECT_EQ(controller->openedLevel->id, 1);

    LogCapture log;
    // The event is fired directly instead of filling the bar; two firings must log two errors.
    auto* bar = f.world().Find("TestsSlider")->GetComponent<SliderAnimVN>();
    bar->LevelUp.Invoke();
    bar->LevelUp.Invoke();
    EXPECT_EQ(log.Count(LogLevel::Error), 2);
    EXPECT_TRUE(log.Contains("DISPAROU LEVEL UP"));

    // Another panel's button shuts the test panel.
    f.Press("MasterTrophy");
    EXPECT_FALSE(f.Shown(MasterScreens::kTestsPanel));
}

TEST(MasterDropdowns, EmptiedAtEachOpening) {
    struct Case {
        const char* hubButton;
        const char* dropdown;
    };
    const Case cases[] = {
        {"MasterMission", "MissionItem"},
        {"MasterMission", "MissionSituation"},
        {"MasterTests", "TestsEffect"},
    };
    for (const auto& c : cases) {
        Master f;
        f.Press(c.hubButton);
        auto* dropdown = f.world().Find(c.dropdown)->GetComponent<ui::Dropdown>();
        ASSERT_NE(dropdown, nullptr) << c.dropdown;
        // The dropdown gets options and a chosen entry first, so that there is something for the
        // reopening to clear. Entry 1 is the second one, "dois".
        dropdown->AddOptions({"um", "dois"});
        dropdown->setValue(1);
        EXPECT_EQ(
            f.world().Find((std::string(c.dropdown) + "Text").c_str())->GetComponent<ui::Label>()->text(),
            "dois");
        // Opening another panel shuts this one, which makes the next press a real opening.
        f.Press("MasterPlayers");
        f.Press(c.hubButton);
        EXPECT_TRUE(dropdown->options().empty()) << c.dropdown;
        // With no options left there is no valid index, and -1 stands for no choice.
        EXPECT_EQ(dropdown->value(), -1) << c.dropdown;
    }
}

// The room test over the offline room, where this client is the master; its callbacks are fed by
// hand (nobody else can enter an offline room).
struct RoomTest : Master {
    // The base has already built the screens. The tests panel is opened first because its text is
    // looked up by name, while the room component sits on the hub.
    RoomTest() {
        Press("MasterTests");
        room = world().Find("MasterHub")->GetComponent<TestRoomProperties>();
        text = world().Find("TestsRoomText")->GetComponent<ui::Label>();
    }
    platform::rooms::Client& client() { return world().Service<platform::rooms::Client>(); }
    TestRoomProperties* room = nullptr;
    ui::Label* text = nullptr;
};

TEST(TestRoomProperties, TheMasterAddsEachNewcomerToThePlayersList) {
    using platform::rooms::Value;
    using Ids = std::vector<std::string>;
    struct Case {
        const char* name;
        std::optional<Value> players;
        Ids kept;
    };
    // The last column is what survives of the room's old list. Anything that is not a JSON list of
    // strings counts as empty, so the newcomer then becomes its only entry.
    const Case cases[] = {
        {"no list yet", std::nullopt, {}},
        {"a list", Value(R"(["u-a","u-b"])"), {"u-a", "u-b"}},
        {"bad json", Value("[u-a"), {}},
        {"not a list", Value(R"({"u-a":1})"), {}},
        {"a number in the list", Value(R"(["u-a",3])"), {}},
        {"not a string", Value(std::int32_t(7)), {}},
    };
    for (const auto& c : cases) {
        RoomTest f;
        ASSERT_NE(f.room, nullptr);
        auto& client = f.client();
        // Offline mode comes before the room is created, so that the room is a local one with this
        // client as its master.
        ASSERT_TRUE(client.setOffline(true));
        platform::rooms::RoomOptions options;
        options.maxPlayers = 4;
        if (c.players) options.customRoomProperties = {{"players", *c.players}};
        ASSERT_TRUE(client.CreateRoom("Teste", options));
        ASSERT_TRUE(client.isMasterClient());
        LogCapture log;
        // The local player plays the newcomer, and its id must end up behind the kept ones: "u-a"
        // and "u-b" become a list of three.
        f.room->OnPlayerEnteredRoom(client.localPlayer());
        auto expected = c.kept;
        expected.push_back(client.localPlayer().userId());
        const auto json = MasterRules::PlayerIdsJson(expected);
        // The typed read gives null when the property holds another type, so the row that starts
        // with the number 7 also proves that it was replaced by text.
        const auto* written = client.currentRoom()->customProperties().at("players").get<std::string>();
        ASSERT_NE(written, nullptr) << c.name;
        EXPECT_EQ(*written, json) << c.name;
        EXPECT_TRUE(log.Contains(json)) << c.name;
    }
}

TEST(TestRoomProperties, ConnectedLineAndTheRoomListLog) {
    RoomTest f;
    EXPECT_EQ(f.text->text(), T::kRoomIdle);
    f.room->OnConnected();
    EXPECT_EQ(f.text->text(), "Connected ");

    // Outside a room nobody is master: an entering player changes nothing.
    LogCapture quiet;
    f.room->OnPlayerEnteredRoom(f.client().localPlayer());
    EXPECT_TRUE(quiet.Lines().empty());

    // Three rooms, of which the middle one has an unreadable list and should add no line of its
    // own.
    platform::rooms::RoomInfo first, second, third;
    first.customProperties = {{"players", platform::rooms::Value(R"(["u-1","u-2"])")}};
    second.customProperties = {{"players", platform::rooms::Value("bad")}};
    third.customProperties = {{"players", platform::rooms::Value(R"(["u-3"])")}};
    LogCapture log;
    f.room->OnRoomListUpdate({first, second, third});
    std::vector<std::string> lines;
    for (const auto& [level, line] : log.Lines()) lines.push_back(line);
    // One line for the count and one for each id: u-1 and u-2 from the first room, none from the
    // second, u-3 from the third. Line i therefore names u-i.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_NE(lines[0].find("Received Room List 3"), std::string::npos) << lines[0];
    for (std::size_t i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(std::string("u-") + std::to_string(i)), std::string::npos) << lines[i];
}

}  // namespace
