/*
 * Builds the menu's rules panel from a layout table and switches its page between the three truco
 * variants. BuildGameModeInfo creates the objects and wires a view, three tabs and a stakes
 * component together. From then on a tab press goes through ClickButton to ShowInfo, which picks
 * the page and shows the panel, while the close button leads to ClosePanel. The stakes lines stand
 * apart from this path: LoadInfo fills them from the game controller's points.
 */
#include "menus/GameModeInfoView.h"

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "platform/engine/Format.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"

using namespace Varnel::Games;
using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace gamemode {

std::string WinText(std::int32_t points) {
    return platform::engine::Format("Vencer:  <color=yellow> {0} </color>", points);
}
// The number goes in with its own sign: -3 reads as -3 in red, and nothing here adds or drops a
// minus.
std::string LossText(std::int32_t points) {
    return platform::engine::Format("Perder:  <color=red> {0} </color>", points);
}

}  // namespace gamemode

namespace {

constexpr const char* kTitle = "REGRAS";
constexpr const char* kSujoTab = "SUJO";
constexpr const char* kLimpoTab = "LIMPO";
constexpr const char* kMineiroTab = "MINEIRO";
constexpr const char* kClose = "FECHAR";

constexpr const char* kSujoRules =
    "PAULISTA SUJO\n\n"
    "Baralho de 40 cartas, na ordem 4 5 6 7 Q J K A 2 3. Uma carta é virada na mesa: a seguinte a ela "
    "nessa ordem é a manilha, nos quatro naipes (paus, copas, espadas e ouros, da mais forte para a "
    "mais fraca).\n\nPedir truco aumenta o valor da mão. Vence quem fizer 12 pontos.";
constexpr const char* kLimpoRules =
    "PAULISTA LIMPO\n\n"
    "Baralho limpo, só com Q J K A 2 3. A manilha é a carta seguinte à virada, como no Paulista Sujo, "
    "e os naipes decidem entre manilhas: paus, copas, espadas e ouros.\n\n"
    "Pedir truco aumenta o valor da mão. Vence quem fizer 12 pontos.";
constexpr const char* kMineiroRules =
    "MINEIRO\n\n"
    "Nenhuma carta é virada: as manilhas são fixas, o 4 de paus (zap), o 7 de copas, o ás de espadas "
    "(espadilha) e o 7 de ouros, nessa ordem.\n\nPedir truco aumenta o valor da mão. Vence quem fizer 12 "
    "pontos.";

// BuildGameModeInfo finds rows by name, so a renamed row must be renamed there too. The three
// rules labels share one rectangle and would print over each other if more than one were active.
// The tabs are 280 wide and 300 apart, which leaves 20 between neighbours.
const UiRow kRulesLayout[] = {
    {"GameModeInfo", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"GameModeInfoShade", K::Image, "GameModeInfo", A::Stretch, 0, 0, 0, 0, "shade"},
    {"GameModeInfoPanel", K::Image, "GameModeInfo", A::Center, 0, 0, 960, 1400, "panel.light"},
    {"GameModeInfoTitle", K::Label, "GameModeInfoPanel", A::Top, 0, 30, 880, 100, "title.dark", kTitle},
    {"RulesTabSujo", K::Button, "GameModeInfoPanel", A::Top, -300, 150, 280, 100, "button.blue", kSujoTab},
    {"RulesTabLimpo", K::Button, "GameModeInfoPanel", A::Top, 0, 150, 280, 100, "button.blue", kLimpoTab},
    {"RulesTabMineiro", K::Button, "GameModeInfoPanel", A::Top, 300, 150, 280, 100, "button.blue",
     kMineiroTab},
    {"RulesSujo", K::Label, "GameModeInfoPanel", A::Top, 0, 290, 860, 700, "text.dark", kSujoRules},
    {"RulesLimpo", K::Label, "GameModeInfoPanel", A::Top, 0, 290, 860, 700, "text.dark", kLimpoRules},
    {"RulesMineiro", K::Label, "GameModeInfoPanel", A::Top, 0, 290, 860, 700, "text.dark", kMineiroRules},
    // The stakes' yellow and red need the dark strip.
    {"RulesStakes", K::Image, "GameModeInfoPanel", A::Bottom, 0, 180, 880, 100, "panel"},
    {"RulesWin", K::Label, "RulesStakes", A::Center, -220, 0, 420, 90, "text"},
    {"RulesLoss", K::Label, "RulesStakes", A::Center, 220, 0, 420, 90, "text"},
    {"GameModeInfoClose", K::Button, "GameModeInfoPanel", A::Bottom, 0, 40, 460, 120, "button.red", kClose},
};

}  // namespace

void GameModeInfoView::ShowPages(bool sujo, bool limpo, bool mineiro) {
    if (auto* p = _panelPaulistaSujo.Get()) p->SetActive(sujo);
    if (auto* p = _panelPaulistaLimpo.Get()) p->SetActive(limpo);
    if (auto* p = _panelMineiro.Get()) p->SetActive(mineiro);
}

void GameModeInfoView::ShowInfo(TrucoMode mode) {
    // Pages first, panel second: the panel then appears with the right text already in place.
    ShowPages(mode == TrucoMode::PAULISTA_SUJO, mode == TrucoMode::PAULISTA_LIMPO,
              mode == TrucoMode::MINEIRO);
    ShowWithoutSound();
}

// Leaves the pages alone, so after ClosePanel no page is active until a tab or ShowInfo picks one.
void GameModeInfoView::OpenPanel() {
    ShowWithoutSound();
}

void GameModeInfoView::ClosePanel() {
    Hide(true);
    ShowPages(false, false, false);
}

// Each token is kept beside its button because the handler captures this view and OnDestroy must
// take it off again. Null entries are skipped.
void GameModeInfoView::Start() {
    for (auto* button : _CloseButtons)
        if (button) clicks_.emplace_back(button, button->onClick.Add([this] { ClosePanel(); }));
}

// Unhooks the handlers so that a button outliving the view can't call ClosePanel on it. The
// buttons must still exist here, since clicks_ holds plain pointers.
void GameModeInfoView::OnDestroy() {
    for (auto& [button, token] : clicks_) button->onClick.Remove(token);
    clicks_.clear();
    BaseView::OnDestroy();
}

void TrucoModeInfoButton::Start() {
    if (_ClickButton) _ClickButton->onClick.Add([this] { ClickButton(); });
}

void TrucoModeInfoButton::ClickButton() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    if (auto* view = gameModeInfoView.Get()) view->ShowInfo(_trucoMode);
}

// Id 0 takes the blackout points for a win, other ids the trophy points with no level selected; a
// loss uses the same points either way. Without a game controller the labels keep the text they
// had.
void GameModeDay::LoadInfo() {
    auto* rules = VNTools::GameController();
    if (!rules) return;
    const auto win = id == 0 ? rules->GetGameBlackoutPoints()
                             : rules->GetGameTrophyPoints(VNGameController::LevelSelected::none);
    if (infoWin) infoWin->setText(gamemode::WinText(win));
    if (infLoss) infLoss->setText(gamemode::LossText(rules->GetGameLossTrophyPoints()));
}

GameModeInfoView& BuildGameModeInfo(platform::engine::World& world, platform::engine::GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kRulesLayout, ScreenTheme());
    auto* object = layout.Find("GameModeInfo");
    // Inactive while the components are added and wired, so that their Start finds the buttons,
    // labels and view already set.
    object->SetActive(false);
    auto* view = object->AddComponent<GameModeInfoView>();
    // The group starts hidden, so switching the object back on below doesn't show the panel; that
    // is left to the view.
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_panelPaulistaSujo = layout.Find("RulesSujo");
    view->_panelPaulistaLimpo = layout.Find("RulesLimpo");
    view->_panelMineiro = layout.Find("RulesMineiro");
    view->_CloseButtons = {layout.Get<platform::ui::Button>("GameModeInfoClose")};
    const std::pair<const char*, TrucoMode> tabs[] = {{"RulesTabSujo", TrucoMode::PAULISTA_SUJO},
                                                      {"RulesTabLimpo", TrucoMode::PAULISTA_LIMPO},
                                                      {"RulesTabMineiro", TrucoMode::MINEIRO}};
    for (const auto& [id, mode] : tabs) {
        auto* tab = layout.Find(id)->AddComponent<TrucoModeInfoButton>();
        tab->_trucoMode = mode;
        tab->_ClickButton = layout.Get<platform::ui::Button>(id);
        tab->gameModeInfoView = view;
    }
    // The id keeps its default of 1 here, so this panel quotes the trophy stakes, not the blackout
    // ones.
    auto* stakes = layout.Find("GameModeInfoPanel")->AddComponent<GameModeDay>();
    stakes->infoWin = layout.Get<platform::ui::Label>("RulesWin");
    stakes->infLoss = layout.Get<platform::ui::Label>("RulesLoss");
    object->SetActive(true);
    return *view;
}
