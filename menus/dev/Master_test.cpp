#include <gtest/gtest.h>

#include <fmt/format.h>

#include <optional>
#include <string>

#include "framework/hub/IBannerAds.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNDataBase.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/dev/MasterRules.h"
#include "menus/dev/MasterScreens.h"
#include "menus/dev/MasterTexts.h"
#include "menus/dev/MasterViews.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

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
    EXPECT_EQ(MasterRules::PointsChange(500, 800), 300);
    EXPECT_EQ(MasterRules::PointsChange(500, 0), -500);
    EXPECT_EQ(MasterRules::PointsChange(-10, 2147483647), 2147483647);
    EXPECT_EQ(MasterRules::PointsChange(10, -2147483647 - 1), -2147483647 - 1);
}

TEST(MasterRules, TheLastItemsPictureByKind) {
    const auto& catalogue = rewards_testing::ShippedCatalogue();
    const auto& coins = catalogue.currencies.GetValue(CurrenciesEnum::Coins).Sprite;
    const auto& tokens = catalogue.currencies.GetValue(CurrenciesEnum::TokensDouble).Sprite;
    const auto& none = catalogue.currencies.GetValue(CurrenciesEnum::none).Sprite;
    ASSERT_GT(coins.size(), 1u);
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
        hub->gameObject().AddComponent<DefinitionsController>();
        db = hub->gameObject().AddComponent<VNDataBase>();
        auto* toastObject = world().CreateGameObject("Toast", &hub->gameObject());
        toast = toastObject->AddComponent<ui::Label>();
        auto* toastView = toastObject->AddComponent<ToastView>();
        toastView->_DescText = toast;
        hub->gameObject().AddComponent<VNMessages>()->toast = toastView;
        banner = hub->gameObject().AddComponent<BannerAdsStandIn>();
        canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        view = &MasterScreens::BuildMaster(world(), *canvas);
        Run();
    }
    ~Master() { platform::engine::Log::SetConsoleLevel(LogLevel::Info); }
    platform::engine::testing::TestWorld& world() { return backend.world; }
    void Run() { world().RunFrames(2); }
    void Press(const char* button) {
        auto* object = world().Find(button);
        ASSERT_NE(object, nullptr) << button;
        ASSERT_TRUE(object->activeInHierarchy()) << button;
        object->GetComponent<ui::Button>()->Press();
        Run();
    }
    void Type(const char* field, const std::string& text) {
        world().Find(field)->GetComponent<ui::InputField>()->setText(text);
    }
    std::string Field(const char* field) {
        return world().Find(field)->GetComponent<ui::InputField>()->text();
    }
    bool Shown(std::string_view panel) {
        for (auto& ref : view->objPanels)
            if (auto* object = ref.Get(); object && object->name() == panel) return object->activeSelf();
        ADD_FAILURE() << "no panel " << panel;
        return false;
    }
    std::string Toast() {
        auto text = toast->text();
        toast->setText("");
        return text;
    }

    VNDataBase* db = nullptr;
    ui::Label* toast = nullptr;
    platform::engine::GameObject* canvas = nullptr;
    GameMasterView* view = nullptr;
    BannerAdsStandIn* banner = nullptr;
};

TEST(MasterScreens, EveryLayoutBuilds) {
    Master f;
    for (auto rows : MasterScreens::Layouts()) {
        auto* parent = f.world().CreateGameObject("LayoutParent", f.canvas);
        auto layout = Varnel::Games::UiLayout::Build(f.world(), *parent, rows, ScreenTheme());
        EXPECT_NE(layout.Find(rows.front().id), nullptr) << rows.front().id;
    }
}

TEST(GameMasterView, EachPanelButtonShowsItsPanelAloneAndCloseHidesIt) {
    Master f;
    for (auto name : MasterRules::kPanelNames) EXPECT_FALSE(f.Shown(name)) << name << " starts shut";
    const char* buttons[] = {"MasterPlayers", "MasterTrophy",         "MasterMission",
                             "MasterSeason",  "MasterMailBox",        "MasterCreators",
                             "MasterDecks",   "MasterValuablePlayer", "MasterSearchContentCreator",
                             "MasterAds",     "MasterNotifications",  "MasterPlayerReports"};
    for (std::size_t i = 0; i < std::size(buttons); ++i) {
        f.Press(buttons[i]);
        for (std::size_t j = 0; j < MasterRules::kPanelNames.size(); ++j)
            EXPECT_EQ(f.Shown(MasterRules::kPanelNames[j]), i == j)
                << buttons[i] << " / " << MasterRules::kPanelNames[j];
    }
    f.Press("Popup_PlayerReportsClose");
    for (auto name : MasterRules::kPanelNames) EXPECT_FALSE(f.Shown(name)) << name;
}

TEST(PlayersMasterView, UnlockLoadSaveAndResetACharacter) {
    Master f;
    f.Press("MasterPlayers");
    f.Type("PlayersId", "120");
    ASSERT_FALSE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player120, 1));
    f.Press("PlayersUnlock");
    EXPECT_TRUE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player120, 1));

    f.Type("PlayersPoints", "35");
    f.Type("PlayersLevel", "4");
    f.Press("PlayersSave");
    f.Drain();
    EXPECT_EQ(f.Stored("Radivuriri/player120/Level").get<int>(), 4);
    EXPECT_EQ(f.Stored("Radivuriri/player120/Experience").get<int>(), 35);

    f.Type("PlayersPoints", "");
    f.Type("PlayersLevel", "");
    f.Press("PlayersLoad");
    EXPECT_EQ(f.Field("PlayersPoints"), "35");
    EXPECT_EQ(f.Field("PlayersLevel"), "4");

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
    const Case cases[] = {
        {"abc", "10", "2"},   {"121", "10", "2"}, {"", "10", "2"},    {"1001", "10", "2"},
        {"130", "x", "2"},    {"130", "10", "2.5"}, {"130", "-1", "2"}, {"130", "10", "0"},
        {"130", "99999999999", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.id) + " " + c.points + " " + c.level);
        Master f;
        f.Press("MasterPlayers");
        f.Type("PlayersId", c.id);
        f.Type("PlayersPoints", c.points);
        f.Type("PlayersLevel", c.level);
        f.Press("PlayersSave");
        f.Drain();
        EXPECT_TRUE(f.Stored("Radivuriri/player130").is_null()) << "nothing written";
        EXPECT_EQ(f.Toast(), T::kBadNumber);
        if (std::string(c.id) != "130") {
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
        LogCapture log;
        f.Press("AdsStopRewarded");
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << "not supported";
    }
    ASSERT_TRUE(f.VideoReady());
    f.Press("AdsRewarded");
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
    const auto frames = clock.frameCount();
    const double time = clock.realtimeSinceStartupAsDouble();
    f.world().RunFrames(30);
    const double rate = static_cast<double>(clock.frameCount() - frames) /
                        (clock.realtimeSinceStartupAsDouble() - time);
    // Started a few frames earlier: the average is close to the rate of these 30.
    EXPECT_NEAR(profiler->avgFrameRate, rate, rate * 0.05);
    EXPECT_EQ(f.world().Find("MasterFps")->GetComponent<ui::Label>()->text(),
              fmt::format("{:.0f} FPS", profiler->avgFrameRate));
}

}  // namespace
