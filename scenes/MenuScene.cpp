#include "scenes/MenuScene.h"

#include "framework/hub/VNTools.h"
#if TRUCO_DEV_TOOLS
#include "framework/monetisation/TestADS.h"
#endif
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderVN.h"
#include "framework/widgets/UiLayout.h"
#include "framework/widgets/UiSpriteGroup.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "menus/MainCharacterView.h"
#include "menus/MainTopView.h"
#include "menus/MenuController.h"
#include "menus/forms/FormViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progression/menu/ILobbyEntry.h"
#include "progression/menu/IPlayerRoomController.h"
#include "progression/menu/MenuChain.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "scenes/MenuAccount.h"
#include "scenes/MenuAchievements.h"
#include "scenes/MenuCastle.h"
#include "scenes/MenuCharacters.h"
#include "scenes/MenuDecks.h"
#include "scenes/MenuExtras.h"
#include "scenes/MenuForms.h"
#include "scenes/MenuLobby.h"
#include "scenes/MenuNickName.h"
#include "scenes/MenuProfile.h"
#include "scenes/MenuQuickMatch.h"
#include "scenes/MenuRankings.h"
#include "scenes/MenuRewards.h"
#include "scenes/MenuSeason.h"
#include "scenes/MenuSettings.h"
#include "scenes/MenuShop.h"
#include "scenes/MenuTexts.h"
#include "scenes/MenuTrophyRoad.h"
#include "scenes/MenuTutorial.h"
#include "scenes/MenuVoices.h"
#include "scenes/MenuWheels.h"
#include "scenes/MenuWorldMap.h"
#include "scenes/RejoinOffer.h"
#include "table/seats/PlayerVisuals.h"

using namespace Varnel::Games;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;
using platform::engine::GameObject;
using platform::engine::World;

namespace {

// The home, between the progression buttons at the top and the trophy header below: the top bar's
// balances and panel titles, the equipped character, then the ways into a match.
const UiRow kHomeRows[] = {
    {"Home", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"TopBar", K::Group, "Home", A::Top, 0, 232, 1080, 76, "group"},
    {"TopCoins", K::Image, "TopBar", A::TopLeft, 570, 8, 190, 60, "bar.back"},
    {"TopCoinsIcon", K::Image, "TopCoins", A::TopLeft, -14, 5, 50, 50, "icon"},
    {"TopCoinsValue", K::Label, "TopCoins", A::TopLeft, 40, 0, 150, 60, "text.small", "0"},
    {"TopBeans", K::Image, "TopBar", A::TopLeft, 780, 8, 170, 60, "bar.back"},
    {"TopBeansIcon", K::Image, "TopBeans", A::TopLeft, -14, 5, 50, 50, "button.red"},
    {"TopBeansValue", K::Label, "TopBeans", A::TopLeft, 40, 0, 130, 60, "text.small", "0"},
    {"Character", K::Image, "Home", A::Top, 0, 420, 620, 440, "panel"},
    {"CharacterAvatar", K::Button, "Character", A::Top, 0, 24, 260, 260, "button.blue"},
    // Right of the avatar: the equipped character's figure.
    {"CharacterFigure", K::Group, "Character", A::TopLeft, 450, 16, 160, 290, "group"},
    {"CharacterClass", K::Image, "Character", A::TopLeft, 24, 24, 100, 100, "icon"},
    {"CharacterLevel", K::Label, "Character", A::TopLeft, 24, 130, 100, 70, "title"},
    {"CharacterExpBar", K::Image, "Character", A::Top, 0, 320, 520, 48, "bar.back"},
    {"CharacterExpFill", K::Image, "CharacterExpBar", A::Stretch, 0, 0, 0, 0, "bar.fill"},
    {"CharacterExp", K::Label, "CharacterExpBar", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"HomePlay", K::Button, "Home", A::Top, 0, 890, 700, 190, "button", MenuTexts::kPlay},
    {"HomeRooms", K::Button, "Home", A::Top, -190, 1110, 340, 130, "button.blue", MenuTexts::kRooms},
    {"HomeTutorial", K::Button, "Home", A::Top, 190, 1110, 340, 130, "button.blue", MenuTexts::kTutorial},
    {"HomeTutorialBadge", K::Image, "HomeTutorial", A::TopLeft, 300, -16, 56, 56, "button.red"},
};

// The top bar's panel titles and return button, on a layer of their own in the top bar's place, left
// of the balances, which a panel that leaves the bar in sight shows beside its title.
const UiRow kTopTitleRows[] = {
    {"TopTitles", K::Group, "", A::Top, 0, 232, 1080, 76, "group"},
    {"TopTitleLeft", K::Label, "TopTitles", A::TopLeft, 90, 0, 460, 76, "title"},
    {"TopTitleCenter", K::Label, "TopTitles", A::TopLeft, 90, 0, 460, 76, "title"},
    {"TopLine", K::Image, "TopTitles", A::TopLeft, 20, 72, 530, 4, "bar.fill"},
    {"TopReturn", K::Button, "TopTitles", A::TopLeft, 20, 8, 60, 60, "button.blue", "<"},
    {"TopHome", K::Button, "TopTitles", A::TopLeft, 20, 8, 60, 60, "button.blue", "H"},
};

#if TRUCO_DEV_TOOLS
// Right of the balances: the ads inspector, in developer builds only.
const UiRow kTestAdsRows[] = {
    {"TestAdsButton", K::Button, "", A::TopLeft, 960, 8, 110, 60, "button.blue", "ADS"},
};
#endif

constexpr int kTopTitleSize = 44;

// The figure's world units in canvas units, and where its root goes for the figure to stand in
// the middle of its holder (the parts stand above and left of the root).
constexpr float kFigureScale = 75;
constexpr float kFigureX = 1.0f * kFigureScale;
constexpr float kFigureY = -1.6f * kFigureScale;

void Toast(std::string_view text) {
    VNMessages::ShowToast(std::string(text));
}

void Click() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
}

// Whether any variant's tutorial is still to be played.
class TutorialEntryBadge : public platform::engine::Component {
  public:
    platform::engine::Ref<GameObject> badge;
    void OnEnable() override {
        auto* records = VNTools::Get<IPlayerRecords>();
        bool due = !records;
        for (auto flag : {IPlayerRecords::GameUtilsBool::TutorialPaulistaDirty,
                          IPlayerRecords::GameUtilsBool::TutorialPaulistaClean,
                          IPlayerRecords::GameUtilsBool::TutorialMineiro})
            if (records && !records->GetUtilsBool(flag)) due = true;
        if (auto* b = badge.Get()) b->SetActive(due);
    }
};

// Just over the home and under every screen: each full-screen panel draws its own title in its top
// band, so the bar's copy over it would only double the title and cover the panel's content.
void BuildTopTitles(World& world, GameObject& content, MainTopView& top) {
    auto layout = UiLayout::Build(world, content, kTopTitleRows, ScreenTheme());
    layout.At("TopTitles").SetSiblingIndex(1);
    layout.Get<ui::Image>("TopLine")->raycastTarget = false;
    // On one line beside the balances: a popup's long title ("CONFIGURAÇÕES") would wrap at the
    // screens' title size.
    for (const char* name : {"TopTitleLeft", "TopTitleCenter"}) {
        auto* label = layout.Get<ui::Label>(name);
        label->setFontSize(kTopTitleSize);
        label->setWrap(false);
    }
    top._PanelNameLeftText = layout.Get<ui::Label>("TopTitleLeft");
    top._PanelNameCenterText = layout.Get<ui::Label>("TopTitleCenter");
    top._TopLignImage = layout.Find("TopLine");
    top._ReturnButton = layout.Get<ui::Button>("TopReturn");
    top._HomeButton = layout.Get<ui::Button>("TopHome");
    // Home: no title until a panel opens.
    top.UpdateTextPos(HeaderAlign::Left);
    layout.At("TopTitleLeft").SetActive(false);
    top.SetPanel(false);
}

struct Home {
    // The quick match disables it while it searches.
    ui::Button* play;
    MainTopView* top;
};

Home BuildHome(World& world, GameObject& root, GameObject& content) {
    auto layout = UiLayout::Build(world, content, kHomeRows, ScreenTheme());
    // Under every panel and popup the menu opens.
    layout.At("Home").SetSiblingIndex(0);

    auto* top = layout.At("TopBar").AddComponent<MainTopView>();
    const struct {
        const char* object;
        const char* value;
        CurrenciesEnum currency;
    } counters[] = {{"TopCoins", "TopCoinsValue", CurrenciesEnum::Coins},
                    {"TopBeans", "TopBeansValue", CurrenciesEnum::Beans}};
    for (const auto& c : counters) {
        auto* counter = layout.At(c.object).AddComponent<CurrencyTopView>();
        counter->_Currency = c.currency;
        counter->_CurrencyObject = layout.Find(c.object);
        counter->_CurrencyValue = layout.Get<ui::Label>(c.value);
        top->currencyTopView.push_back(counter);
    }
#if TRUCO_DEV_TOOLS
    auto tools = UiLayout::Build(world, layout.At("TopBar"), kTestAdsRows, ScreenTheme());
    tools.At("TestAdsButton").AddComponent<TestADS>()->button = tools.Get<ui::Button>("TestAdsButton");
#endif

    auto* character = layout.At("Character").AddComponent<MainCharacterView>();
    auto& holder = layout.At("CharacterFigure");
    holder.AddComponent<UiSpriteGroup>();
    auto* figure = PlayerVisuals::Create(holder, PlayerDiretory::Front);
    figure->transform().setLocalScale({kFigureScale, kFigureScale, 1});
    figure->transform().setLocalPosition({kFigureX, kFigureY, 0});
    character->playerVisuals = figure;
    auto* slider = layout.At("CharacterExpBar").AddComponent<SliderVN>();
    slider->_bgRectSlider = layout.At("CharacterExpBar").GetComponent<ui::RectTransform>();
    slider->_fillRectSlider = layout.At("CharacterExpFill").GetComponent<ui::RectTransform>();
    character->_sliderExp = slider;
    character->_levelText = layout.Get<ui::Label>("CharacterLevel");
    character->_expText = layout.Get<ui::Label>("CharacterExp");
    character->_classImage = layout.Get<ui::Image>("CharacterClass");
    character->_AvatarButton.push_back(layout.Get<ui::Button>("CharacterAvatar"));

    layout.Get<ui::Button>("HomePlay")->onClick.Add([] {
        Click();
        if (auto* room = VNTools::Get<IPlayerRoomController>())
            room->PlayButton();
        else
            Toast(MenuTexts::kNoServer);
    });
    layout.Get<ui::Button>("HomeRooms")->onClick.Add([] {
        Click();
        if (auto* lobby = VNTools::Get<ILobbyEntry>())
            lobby->OpenLobby();
        else
            Toast(MenuTexts::kNoServer);
    });
    layout.At("HomeTutorial").AddComponent<TutorialEntryBadge>()->badge = layout.Find("HomeTutorialBadge");
    BuildMenuTutorial(world, content, *layout.Get<ui::Button>("HomeTutorial"));
    (void)root;
    return {layout.Get<ui::Button>("HomePlay"), top};
}

}  // namespace

void BuildMenuScene(World& world, GameObject& root, GameObject& content) {
    root.AddComponent<RejoinOffer>();
    // The popup chain runs at the menu's first frame, after every step below was added.
    auto* chain = root.AddComponent<MenuChain>();
    auto home = BuildHome(world, root, content);
    BuildMenuBan(world, content, home.play->gameObject());
    BuildTopTitles(world, content, *home.top);
    // Drawn in this order: the menu's buttons (trophy header, charges, wheel button), the
    // trophy road's full-screen panels, the wheels' popups. The bonus wheel still takes the
    // chain's first place, since its bonus joins the points the intake then takes in.
    auto trophies = BuildMenuTrophyRoad(world, content, *chain);
    BuildMenuWheels(world, content, *chain);
    auto season = BuildMenuSeason(world, content, *chain);
    BuildMenuCastle(world, content);
    BuildMenuAchievements(world, content);
    menu_worldmap::BuildMenuWorldMap(world, content, *chain);
    BuildMenuDecks(world, content);
    BuildMenuQuickMatch(world, content, *home.play);
    RaiseTrophyRoadPanels(trophies);
    season.RaisePanels();
    // Over the road panels, whose drink cells open the roster.
    BuildMenuCharacters(world, content);
    BuildMenuLobby(world, root, content);
    // Over the menu's buttons, which every builder above adds.
    BuildMenuRankings(world, content);
    BuildMenuShop(world, content);
    // The reward panel goes last: it draws over the wheels and the road, whose rewards it shows.
    MenuRewards::Build(world, root, content, chain);
    // Over the reward panel: on a new player's first visit the name comes before anything else.
    BuildMenuNickName(world, content, *chain);
    BuildMenuProfile(world, content);
    // Over the character detail screen, which opens it.
    BuildMenuVoices(world, content);
    BuildMenuAccount(world, content);
    BuildMenuSettings(world, content);
    // The chain's last step, over every panel.
    auto* rate = BuildMenuForms(world, content, *chain);
    BuildMenuExtras(world, content);
    // Last: the wake comes before the chain's first run, which the name prompt may have cancelled.
    auto* menu = root.AddComponent<MenuController>();
    menu->trophyHeaderView = trophies.header;
    menu->rateGameView = rate;
    menu->Take(*chain);
}
