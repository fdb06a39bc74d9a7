#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/services/VNDataBase.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "menus/characters/CharacterRules.h"
#include "menus/characters/PlayerDetailView.h"
#include "menus/characters/PlayersView.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/records/RecordBatch.h"
#include "playerdata/records/User.h"
#include "progression/menu/IPlayersView.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

namespace {

namespace ui = platform::ui;
namespace R = CharacterRules;

// ---- the fixed tables

TEST(CharacterRules, OnlyTheListedLevelsOfferAVideo) {
    const std::set<int> video = {4, 8, 12, 17, 20, 23, 25, 28, 30, 31};
    for (int level = -1; level <= 40; ++level)
        EXPECT_EQ(R::IsVideoLevel(level), video.count(level) > 0) << level;
}

TEST(CharacterRules, VoiceLevelsGrantTheirLineAndEveryOtherLevelTheWarCry) {
    struct Case {
        int level;
        VoiceClip clip;
        int index;
    } cases[] = {
        {3, VoiceClip::TrucoThree, 1}, {5, VoiceClip::Decline, 1},      {7, VoiceClip::Accept, 1},
        {9, VoiceClip::Rival, 2},      {11, VoiceClip::TrucoSix, 1},    {13, VoiceClip::Rival, 3},
        {16, VoiceClip::TrucoNine, 1}, {18, VoiceClip::TrucoTwelve, 1}, {19, VoiceClip::TrucoThree, 2},
        {21, VoiceClip::Rival, 4},     {22, VoiceClip::TrucoSix, 2},    {24, VoiceClip::TrucoTwelve, 2},
        {26, VoiceClip::Decline, 2},   {27, VoiceClip::Accept, 2},      {29, VoiceClip::Rival, 5},
        {32, VoiceClip::TrucoNine, 2}, {33, VoiceClip::TrucoThree, 3},  {1, VoiceClip::War, 0},
        {4, VoiceClip::War, 0},        {35, VoiceClip::War, 0},         {0, VoiceClip::War, 0},
    };
    for (const auto& c : cases) {
        const auto line = R::VoiceOfLevel(c.level);
        EXPECT_EQ(line.clip, c.clip) << c.level;
        EXPECT_EQ(line.index, c.index) << c.level;
    }
}

TEST(CharacterRules, EquipButtonByWhatIsEquippedAndOwned) {
    struct Case {
        const char* why;
        bool shownIsEquipped;
        int equippedSkin, skinSelect;
        bool ownsSkin1, ownsSelected;
        R::EquipLabel label;
        bool interactable;
    } cases[] = {
        {"the equipped character's equipped skin", true, 2, 1, true, true, R::EquipLabel::Equipped, false},
        {"the equipped character's other owned skin", true, 2, 0, true, true, R::EquipLabel::ToEquip, true},
        {"the equipped character's skin not owned", true, 1, 1, true, false, R::EquipLabel::Blocked, false},
        {"another character not owned", false, 1, 0, false, false, R::EquipLabel::Blocked, false},
        {"another character owned", false, 1, 0, true, true, R::EquipLabel::ToEquip, true},
        {"another character's skin not owned", false, 1, 1, true, false, R::EquipLabel::Blocked, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto state =
            R::CheckEquip(c.shownIsEquipped, c.equippedSkin, c.skinSelect, c.ownsSkin1, c.ownsSelected);
        EXPECT_EQ(state.label, c.label);
        EXPECT_EQ(state.interactable, c.interactable);
    }
    EXPECT_STREQ(R::EquipText(R::EquipLabel::Equipped), "EQUIPADO");
    EXPECT_STREQ(R::EquipText(R::EquipLabel::ToEquip), "EQUIPAR");
    EXPECT_STREQ(R::EquipText(R::EquipLabel::Blocked), "BLOQUEADO");
}

TEST(CharacterRules, SkinsWrapOverTheReleasedOnes) {
    PlayerData data;
    data.UnlockSkinAtSeason = {1, 3, 5};
    EXPECT_EQ(R::ReleasedSkins(data, 1), 1);
    EXPECT_EQ(R::ReleasedSkins(data, 4), 2);
    EXPECT_EQ(R::ReleasedSkins(data, 9), 3);
    EXPECT_EQ(R::NextSkin(0, 1), 0);
    EXPECT_EQ(R::PreviousSkin(0, 1), 0);
    std::vector<int> right{0};
    for (int i = 0; i < 3; ++i) right.push_back(R::NextSkin(right.back(), 3));
    EXPECT_EQ(right, (std::vector<int>{0, 1, 2, 0}));
    EXPECT_EQ(R::PreviousSkin(0, 3), 2);
    EXPECT_EQ(R::PreviousSkin(2, 3), 1);
    EXPECT_EQ(R::OpeningSkin(RadivuririEnum::player170, 170, 2), 1)
        << "the equipped skin of the equipped one";
    EXPECT_EQ(R::OpeningSkin(RadivuririEnum::player180, 170, 2), 0);
}

TEST(CharacterRules, AClaimNeedsTheLevelTheBalanceAndAnUncollectedReward) {
    const auto four = VNDefinitions::GetCharacterReward(4);  // 40 coins, a video level
    const auto three = VNDefinitions::GetCharacterReward(3);
    struct Case {
        const char* why;
        int level;
        VNDefinitions::PlayerTrophyLevelsDef row;
        bool collected;
        int balance, recordLevel;
        bool claimable, video;
    } cases[] = {
        {"39 coins for a 40-coin row", 4, four, false, 39, 5, false, false},
        {"40 coins", 4, four, false, 40, 5, true, true},
        {"collected", 4, four, true, 400, 5, false, false},
        {"not reached", 4, four, false, 400, 3, false, false},
        {"no video level", 3, three, false, 300, 5, true, false},
        {"level 1", 1, VNDefinitions::GetCharacterReward(1), false, 0, 5, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const auto state = R::CheckClaim(c.level, c.collected, c.balance, c.row, c.recordLevel);
        EXPECT_EQ(state.claimable, c.claimable);
        EXPECT_EQ(state.videoShown, c.video);
    }
    const auto free = VNDefinitions::GetCharacterReward(25);
    EXPECT_EQ(R::PriceLabel(false, free), "Grátis");
    EXPECT_FALSE(R::PriceIconShown(false, free));
    EXPECT_EQ(R::PriceLabel(true, four), "Coletado");
    EXPECT_EQ(R::PriceLabel(false, four), "40");
    EXPECT_TRUE(R::CheckClaim(25, false, 0, free, 25).claimable) << "a free row needs no balance";
    EXPECT_STREQ(R::RefusalText(CurrenciesEnum::Coins), "Moedas insuficientes");
    EXPECT_STREQ(R::RefusalText(CurrenciesEnum::Beans), "Sem feijões suficientes");
}

TEST(CharacterRules, TheGoldenSwitchShowsFromLevel35) {
    EXPECT_FALSE(R::GoldenShown(34));
    EXPECT_TRUE(R::GoldenShown(35));
    EXPECT_STREQ(R::GoldenText(true), "LIGADO");
    EXPECT_STREQ(R::GoldenText(false), "DESLIGADO");
}

// ---- the screens over a signed-in player's records

struct FakeCollector : ICollectorHandler {
    std::vector<std::pair<RadivuririEnum, const int*>> calls;
    void Collect(const GenericObject& param, const GenericObject& condition) override {
        calls.emplace_back(param.GetValue<RadivuririEnum>(), condition.GetValue<const int*>());
    }
};

// The roster and the detail screen built as the menu builds them, over the records of a player
// who owns 110 (the fixture's), with the hub's reward service, a fake reward panel and the ads.
struct CharactersFixture : trophy_testing::MenuFixture {
    PlayersView* roster = nullptr;
    PlayerDetailView* detail = nullptr;
    ui::Label* toast = nullptr;

    CharactersFixture() {
        hub->gameObject().AddComponent<DefinitionsController>();
        hub->gameObject().AddComponent<VNDataBase>()->SeasonID = 9;
        auto* toastObject = world().CreateGameObject("Toast", &hub->gameObject());
        toast = toastObject->AddComponent<ui::Label>();
        auto* toastView = toastObject->AddComponent<ToastView>();
        toastView->_DescText = toast;
        hub->gameObject().AddComponent<VNMessages>()->toast = toastView;
        auto* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<ui::Canvas>();
        roster = PlayersView::Build(world(), *canvas, *canvas);
        detail = PlayerDetailView::Build(world(), *canvas);
        roster->playerDetailView = detail;
        world().RunFrames(1);
    }
    platform::engine::testing::TestWorld& world() { return backend.world; }
    Radivuriri& Record(RadivuririEnum id) { return profile->GetTruqueiro(id); }
    void SetBalance(CurrenciesEnum currency, int value) {
        auto* c = profile->Currencies();
        RecordBatch batch(profile->writer());
        c->SetValue(currency, c->GetValue(currency), CurrencyAction::expend, false);
        c->SetValue(currency, value, CurrencyAction::add, false);
    }
    // Owned (skin 1) at `level`.
    void Own(RadivuririEnum id, int level) {
        RecordBatch batch(profile->writer());
        Record(id).SetAvailable(1);
        Record(id).SetLevel(level);
    }
    std::vector<RadivuririEnum> Listed() {
        std::vector<RadivuririEnum> out;
        for (auto& ref : roster->playersObj) out.push_back(ref.Get()->players);
        return out;
    }
    PlayerButtonLayout& Cell(RadivuririEnum id) {
        for (auto& ref : roster->playersObj)
            if (ref.Get()->players == id) return *ref.Get();
        throw std::runtime_error("not listed");
    }
    void OpenDetail(RadivuririEnum id) {
        detail->Open(definitions.players.GetValue(id), nullptr);
        world().RunFrames(2);
    }
    std::string EquipText() { return detail->_equipText.Get()->text(); }
    bool Collected(RadivuririEnum id, int level) { return Record(id).GetReward(level).Collected; }
};

TEST(PlayersView, ListsTheLootBoxCharactersReadyOnesFirstThenByLevel) {
    CharactersFixture f;
    // 170 owned at level 1, 180 not owned at level 1, 190 not owned with its pieces complete.
    f.Own(RadivuririEnum::player170, 1);
    f.Record(RadivuririEnum::player190).PuzzleAmount =
        f.definitions.players.GetValue(RadivuririEnum::player190).PuzzleAmountNeeded;
    f.roster->Show();
    f.world().RunFrames(1);
    EXPECT_EQ(f.Listed(), (std::vector<RadivuririEnum>{RadivuririEnum::player190, RadivuririEnum::player170,
                                                       RadivuririEnum::player180}))
        << "110 has no loot box; ready first, then owned above unowned of the same level";
    auto& ready = f.Cell(RadivuririEnum::player190);
    EXPECT_TRUE(ready._unlockButton.Get()->gameObject().activeSelf());
    EXPECT_TRUE(ready.havePuzzlesToUnlock);
    auto& owned = f.Cell(RadivuririEnum::player170);
    EXPECT_FALSE(owned._unlockButton.Get()->gameObject().activeSelf());
    EXPECT_TRUE(owned._PlayerNameText.Get()->gameObject().activeSelf());
    EXPECT_EQ(owned._TrophyPointsText.Get()->text(), "0/50");
    EXPECT_EQ(f.Cell(RadivuririEnum::player180)._PuzzleText.Get()->text(), "0/120");

    // The unlock pays through the service and opens the panel with the roster's header.
    ready._unlockButton.Get()->Press();
    f.Drain();
    EXPECT_TRUE(f.profile->GetTruqueiroAvailable(RadivuririEnum::player190, 1));
    ASSERT_EQ(f.panel.opened.size(), 1u);
    EXPECT_EQ(f.panel.opened[0].title, "RADIVURIRI");
    EXPECT_FALSE(f.panel.opened[0].showCurrencies);
    EXPECT_EQ(f.panel.opened[0].align, HeaderAlign::Center);
    EXPECT_FALSE(ready._unlockButton.Get()->gameObject().activeSelf()) << "the cell was rebuilt";
    EXPECT_EQ(f.Stored("Radivuriri/player190/RadivurirIkins/1/SkinIndex"), 1);
}

TEST(PlayersView, ALevel35CharacterIsTooMuchForTheDrinkLevel) {
    CharactersFixture f;
    f.Own(RadivuririEnum::player170, 35);
    f.Own(RadivuririEnum::player180, 3);
    FakeCollector collector;
    const int token = 0;
    VNTools::Get<IPlayersView>()->ChooseDrink(collector, GenericObject().AddObject(&token));
    f.world().RunFrames(1);
    ASSERT_TRUE(f.roster->shown());
    EXPECT_EQ(f.Listed(), (std::vector<RadivuririEnum>{RadivuririEnum::player180, RadivuririEnum::player110}))
        << "owned at level 34 or below, starters too; not 170 at 35 nor unowned ones";

    f.Cell(RadivuririEnum::player180)._ClickButton.Get()->Press();
    f.world().RunFrames(1);
    EXPECT_FALSE(f.roster->shown());
    ASSERT_EQ(collector.calls.size(), 1u);
    EXPECT_EQ(collector.calls[0].first, RadivuririEnum::player180);
    EXPECT_EQ(collector.calls[0].second, &token) << "the caller's own condition object";
    EXPECT_FALSE(f.roster->isSelectDrink);
    EXPECT_FALSE(f.detail->shown());

    // Reopened normally, then closed: no callback.
    f.roster->Show();
    f.world().RunFrames(1);
    f.roster->BackHide();
    EXPECT_EQ(collector.calls.size(), 1u);
}

TEST(PlayersView, ATapOpensTheDetailAndClearsTheNewMarkTheBadgeCounts) {
    CharactersFixture f;
    f.Own(RadivuririEnum::player170, 2);  // SetAvailable marks it new
    f.roster->CheckUnlockableRadivuriri();
    auto* badge = f.roster->_alarmView.Get()->_amount.Get();
    EXPECT_EQ(badge->text(), std::to_string(R::CountNew(*f.profile)));
    const int before = R::CountNew(*f.profile);
    f.roster->Show();
    f.world().RunFrames(1);
    f.Cell(RadivuririEnum::player170)._ClickButton.Get()->Press();
    f.world().RunFrames(2);
    EXPECT_TRUE(f.detail->shown());
    EXPECT_EQ(f.detail->ShownCharacter(), RadivuririEnum::player170);
    EXPECT_FALSE(f.Record(RadivuririEnum::player170).IsNew);
    f.detail->BackHide();
    f.roster->BackHide();
    EXPECT_EQ(R::CountNew(*f.profile), before - 1);
    EXPECT_EQ(badge->text(), std::to_string(before - 1));
}

TEST(PlayerDetailView, EquipStatesAndEquipping) {
    CharactersFixture f;
    f.Own(RadivuririEnum::player170, 1);
    f.OpenDetail(RadivuririEnum::player180);
    EXPECT_EQ(f.EquipText(), "BLOQUEADO");
    EXPECT_FALSE(f.detail->_btnSelect.Get()->interactable());
    f.detail->BackHide();
    f.OpenDetail(RadivuririEnum::player170);
    EXPECT_EQ(f.detail->skinSelect, 0);
    EXPECT_EQ(f.EquipText(), "EQUIPAR");
    f.detail->_btnSelect.Get()->Press();
    f.Drain();
    EXPECT_FALSE(f.detail->shown());
    EXPECT_EQ(f.profile->User()->PreferencesData.TruqueiroEquiped, 170);
    EXPECT_EQ(f.profile->User()->PreferencesData.RadivurirIkinEquiped, 1);
    EXPECT_EQ(f.Stored("User/PreferencesData/TruqueiroEquiped"), 170);
    f.OpenDetail(RadivuririEnum::player170);
    EXPECT_EQ(f.EquipText(), "EQUIPADO");
}

TEST(PlayerDetailView, SkinArrowsShowOnlyOverMoreThanOneReleasedSkin) {
    for (int season : {1, 5}) {
        SCOPED_TRACE(season);
        CharactersFixture f;
        VNTools::Db()->SeasonID = season;
        f.Own(RadivuririEnum::player170, 1);  // skins released at seasons 1 and 5
        f.OpenDetail(RadivuririEnum::player170);
        const bool arrows = season >= 5;
        EXPECT_EQ(f.detail->_nextSkin.Get()->gameObject().activeSelf(), arrows);
        EXPECT_EQ(f.detail->_dotGroup.Get()->activeSelf(), arrows);
        if (!arrows) continue;
        f.detail->_nextSkin.Get()->Press();
        EXPECT_EQ(f.detail->skinSelect, 1);
        EXPECT_EQ(f.EquipText(), "BLOQUEADO") << "skin 2 not owned";
        f.detail->_nextSkin.Get()->Press();
        EXPECT_EQ(f.detail->skinSelect, 0);
        f.detail->_previousSkin.Get()->Press();
        EXPECT_EQ(f.detail->skinSelect, 1);
    }
}

TEST(PlayerDetailView, TheGoldenSwitchShowsAtLevel35AndTogglesOneGlobalPreference) {
    CharactersFixture f;
    f.Own(RadivuririEnum::player170, 34);
    f.Own(RadivuririEnum::player180, 35);
    f.OpenDetail(RadivuririEnum::player170);
    EXPECT_FALSE(f.detail->_goldenButton.Get()->gameObject().activeSelf());
    f.detail->BackHide();
    f.OpenDetail(RadivuririEnum::player180);
    ASSERT_TRUE(f.detail->_goldenButton.Get()->gameObject().activeSelf());
    EXPECT_EQ(f.detail->_goldenText.Get()->text(), "DESLIGADO");
    f.detail->_goldenButton.Get()->Press();
    f.Drain();
    EXPECT_TRUE(f.profile->User()->PreferencesData.TruqueiroGoldenOn);
    EXPECT_EQ(f.detail->_goldenText.Get()->text(), "LIGADO");
    EXPECT_EQ(f.Stored("User/PreferencesData/TruqueiroGoldenOn"), true);
}

TEST(PlayerDetailView, ClaimsAtTheBalanceBoundaryInAnyOrderAndFree) {
    CharactersFixture f;
    f.Own(RadivuririEnum::player170, 30);
    f.OpenDetail(RadivuririEnum::player170);
    auto* buy = f.detail->_btnBuy.Get();
    auto* video = f.detail->_RewardVideoButton.Get();

    // Level 4: 40 coins, a video level.
    f.SetBalance(CurrenciesEnum::Coins, 39);
    f.detail->SetMainVisual(4, nullptr);
    EXPECT_FALSE(buy->interactable());
    EXPECT_FALSE(video->gameObject().activeSelf());
    f.detail->ClickBuy();
    EXPECT_EQ(f.toast->text(), "Moedas insuficientes");
    EXPECT_FALSE(f.Collected(RadivuririEnum::player170, 4));
    f.SetBalance(CurrenciesEnum::Coins, 40);
    f.detail->SetMainVisual(4, nullptr);
    EXPECT_TRUE(buy->interactable());
    EXPECT_TRUE(video->gameObject().activeSelf());

    // Level 8 is paid in beans: its refusal says so.
    f.detail->SetMainVisual(8, nullptr);
    f.detail->ClickBuy();
    EXPECT_EQ(f.toast->text(), "Sem feijões suficientes");

    // Level 7 before level 3, both voice lines at 300 coins.
    f.SetBalance(CurrenciesEnum::Coins, 600);
    for (int level : {7, 3}) {
        f.detail->SetMainVisual(level, nullptr);
        ASSERT_TRUE(buy->interactable()) << level;
        f.detail->ClickBuy();
        f.Drain();
        EXPECT_TRUE(f.Collected(RadivuririEnum::player170, level)) << level;
    }
    EXPECT_EQ(f.profile->Currencies()->GetValue(CurrenciesEnum::Coins), 0);
    EXPECT_TRUE(f.Record(RadivuririEnum::player170).GetVoiceAvailable(VoiceClip::Accept, 1));
    EXPECT_TRUE(f.Record(RadivuririEnum::player170).GetVoiceAvailable(VoiceClip::TrucoThree, 1));
    EXPECT_EQ(f.Stored("Radivuriri/player170/TruqueiroRewards/7/Collected"), true);
    EXPECT_EQ(f.detail->_priceText.Get()->text(), "Coletado");
    ASSERT_EQ(f.panel.opened.size(), 2u);
    EXPECT_EQ(f.panel.opened[0].title, "PERFIL DO JOGADOR");
    EXPECT_TRUE(f.panel.opened[0].showCurrencies);
    EXPECT_EQ(f.panel.opened[0].align, HeaderAlign::Left);
    EXPECT_FALSE(f.panel.opened[0].isFree);

    // Level 25 is free: nothing is taken, its box is granted.
    f.detail->SetMainVisual(25, nullptr);
    EXPECT_EQ(f.detail->_priceText.Get()->text(), "Grátis");
    f.detail->ClickBuy();
    f.Drain();
    EXPECT_TRUE(f.Collected(RadivuririEnum::player170, 25));
    EXPECT_EQ(f.service->listBox().size(), 1u);
    // A collected level stays closed.
    f.detail->SetMainVisual(25, nullptr);
    EXPECT_FALSE(buy->interactable());
}

TEST(PlayerDetailView, ADeckBoxLevelWithEveryLaterFaceUnlockedGrantsNothing) {
    for (bool allUnlocked : {false, true}) {
        SCOPED_TRACE(allUnlocked);
        CharactersFixture f;
        if (allUnlocked) {
            RecordBatch batch(f.profile->writer());
            for (auto& deck : f.definitions.frontDeckService.records())
                if (static_cast<int>(deck.Deck) > 1) f.profile->GetDeckFront(deck.Deck).SetUnlock(true);
        }
        f.Own(RadivuririEnum::player170, 10);
        f.SetBalance(CurrenciesEnum::Coins, 100);
        f.OpenDetail(RadivuririEnum::player170);
        f.detail->SetMainVisual(10, nullptr);  // a deck box for 100 coins
        f.detail->ClickBuy();
        f.Drain();
        EXPECT_TRUE(f.Collected(RadivuririEnum::player170, 10));
        EXPECT_EQ(f.service->listBox().size(), allUnlocked ? 0u : 1u);
    }
}

TEST(PlayerDetailView, AVideoClosedWithoutTheRewardLeavesTheLevelsUsable) {
    CharactersFixture f;
    f.Own(RadivuririEnum::player170, 5);
    f.SetBalance(CurrenciesEnum::Coins, 40);
    ASSERT_TRUE(f.VideoReady());
    f.OpenDetail(RadivuririEnum::player170);
    f.detail->SetMainVisual(4, nullptr);
    auto* video = f.detail->_RewardVideoButton.Get();
    ASSERT_TRUE(video->gameObject().activeSelf());
    ASSERT_TRUE(video->interactable());
    video->Press();
    EXPECT_TRUE(f.detail->clickRewardStarted);
    f.detail->SetMainVisual(3, nullptr);
    EXPECT_EQ(f.detail->cellIndex, 4) << "taps wait for the video";
    f.world().RunFor(1);
    auto panels = f.world().Service<platform::ads::AdsService>().Panels();
    ASSERT_FALSE(panels.empty());
    auto& close = *panels.back().closeButton;
    ASSERT_TRUE(f.world().Service<platform::ads::AdsService>().Click(close.x + close.width / 2,
                                                                     close.y + close.height / 2));
    f.world().RunFor(1);
    EXPECT_FALSE(f.detail->clickRewardStarted);
    EXPECT_FALSE(f.Collected(RadivuririEnum::player170, 4));
    EXPECT_EQ(f.profile->Currencies()->GetValue(CurrenciesEnum::Coins), 40);
    f.detail->SetMainVisual(3, nullptr);
    EXPECT_EQ(f.detail->cellIndex, 3);

    // Watched to the end: the level is paid without its price.
    ASSERT_TRUE(f.VideoReady());
    f.detail->SetMainVisual(4, nullptr);
    f.detail->_RewardVideoButton.Get()->Press();
    f.world().RunFor(6);
    f.Drain();
    EXPECT_FALSE(f.detail->clickRewardStarted);
    EXPECT_TRUE(f.Collected(RadivuririEnum::player170, 4));
    EXPECT_EQ(f.profile->Currencies()->GetValue(CurrenciesEnum::Coins), 40);

    // The screen closed while a video runs: reopened, its levels answer at once.
    ASSERT_TRUE(f.VideoReady());
    f.Record(RadivuririEnum::player170).Level = 12;
    f.detail->SetMainVisual(12, nullptr);
    f.detail->_RewardVideoButton.Get()->Press();
    ASSERT_TRUE(f.detail->clickRewardStarted);
    f.detail->BackHide();
    f.OpenDetail(RadivuririEnum::player170);
    f.detail->SetMainVisual(3, nullptr);
    EXPECT_EQ(f.detail->cellIndex, 3);
}

TEST(PlayerDetailView, TheLevelOneCellReadsZeroWithoutAButton) {
    CharactersFixture f;
    f.Own(RadivuririEnum::player170, 3);
    f.OpenDetail(RadivuririEnum::player170);
    PlayerCellLayout* first = nullptr;
    for (auto* cell : f.detail->gameObject().GetComponentsInChildren<PlayerCellLayout>(true))
        if (cell->gameObject().activeSelf() && cell->CellIndex == 1) first = cell;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->_PlayerPointsText.Get()->text(), "0");
    EXPECT_FALSE(first->_ClickButton.Get()->gameObject().activeSelf());
}

TEST(Characters, EveryLayoutBuilds) {
    CharactersFixture f;
    auto* canvas = f.world().CreateGameObject("Layouts");
    canvas->AddComponent<ui::Canvas>();
    for (auto rows : {PlayersView::ScreenRows(), PlayersView::ButtonRows(), PlayersView::CellRows(),
                      PlayerDetailView::ScreenRows(), PlayerDetailView::CellRows()})
        EXPECT_NO_THROW(Varnel::Games::UiLayout::Build(f.world(), *canvas, rows, ScreenTheme()));
}

}  // namespace
