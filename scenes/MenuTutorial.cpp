/*
 * Builds the menu's hidden tutorial panel and takes the player from a choice of Truco to an
 * offline tutorial room. Choose stores the mode in the player's MainConfig, ConnectAndPlayOffline
 * asks for the offline connection, and JoinOffline, called once that succeeds, reads the mode back
 * and creates the room. The entering_ flag spans this wait and keeps a second entry from starting.
 * TutorialButton shows a badge on the modes whose record flag is not yet set.
 */
#include "scenes/MenuTutorial.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/VNMessages.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiLayout.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/NetPlayerExtensions.h"
#include "match/net/TrucoRoom.h"
#include "match/net/UserData.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/rooms/Client.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/castle/CastleTexts.h"
#include "scenes/MenuTexts.h"
#include "scenes/TrucoApp.h"

using namespace Varnel::Games;
using K = UiRow::Kind;
using A = UiRow::Anchor;
using Flag = IPlayerRecords::GameUtilsBool;

namespace {

// BuildMenuTutorial finds these objects by name, so a renamed row must be renamed there too. The
// three mode buttons are 130 high and start 160 apart, which leaves gaps of 30: the first ends at
// 270 + 130 = 400 and the next begins at 430. A badge starts at 600 on a button 640 wide and is 56
// wide, so it sticks out by 16 on the right, as it does at the top.
const UiRow kTutorialRows[] = {
    {"TutorialPanel", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"TutorialShade", K::Image, "TutorialPanel", A::Stretch, 0, 0, 0, 0, "shade"},
    {"TutorialBox", K::Image, "TutorialPanel", A::Center, 0, 0, 900, 900, "panel.light"},
    {"TutorialTitle", K::Label, "TutorialBox", A::Top, 0, 40, 820, 110, "title.dark",
     MenuTexts::kTutorialTitle},
    {"TutorialText", K::Label, "TutorialBox", A::Top, 0, 150, 820, 90, "text.dark", MenuTexts::kTutorialText},
    {"TutorialPaulistaDirty", K::Button, "TutorialBox", A::Top, 0, 270, 640, 130, "button",
     MenuTexts::kPaulistaDirty},
    {"TutorialPaulistaDirtyBadge", K::Image, "TutorialPaulistaDirty", A::TopLeft, 600, -16, 56, 56,
     "button.red"},
    {"TutorialPaulistaClean", K::Button, "TutorialBox", A::Top, 0, 430, 640, 130, "button",
     MenuTexts::kPaulistaClean},
    {"TutorialPaulistaCleanBadge", K::Image, "TutorialPaulistaClean", A::TopLeft, 600, -16, 56, 56,
     "button.red"},
    {"TutorialMineiro", K::Button, "TutorialBox", A::Top, 0, 590, 640, 130, "button", MenuTexts::kMineiro},
    {"TutorialMineiroBadge", K::Image, "TutorialMineiro", A::TopLeft, 600, -16, 56, 56, "button.red"},
    {"TutorialClose", K::Button, "TutorialBox", A::Bottom, 0, 40, 380, 110, "button.red", MenuTexts::kClose},
};

}  // namespace

// The game mode and team mode match those Choose stores in the player's config; keep the two in
// step.
platform::rooms::RoomOptions TutorialPlayView::TutorialOptions(TrucoMode truco) {
    return TrucoRoom::CreateOptions(truco, GameMode::TUTORIAL, TeamMode::X2, GameLevel::BAR, false, 0, 0,
                                    true, "");
}

// Writes flag only when it returns true, so callers must test the result before using it. A mode
// without a case here has no badge state.
bool TutorialPlayView::TutorialFlag(TrucoMode truco, Flag& flag) {
    switch (truco) {
        case TrucoMode::PAULISTA_SUJO:
            flag = Flag::TutorialPaulistaDirty;
            return true;
        case TrucoMode::PAULISTA_LIMPO:
            flag = Flag::TutorialPaulistaClean;
            return true;
        case TrucoMode::MINEIRO:
            flag = Flag::TutorialMineiro;
            return true;
        default:
            return false;
    }
}

// Buttons that were not assigned are skipped. The references must be set before this runs, since
// the handlers are added only here.
void TutorialPlayView::Start() {
    if (auto* b = _PaulistaDirtyButton.Get()) b->onClick.Add([this] { PaulistaDirtyButton(); });
    if (auto* b = _PaulistaCleanButton.Get()) b->onClick.Add([this] { PaulistaCleanButton(); });
    if (auto* b = _MineiroButton.Get()) b->onClick.Add([this] { MineiroButton(); });
    // Back from an offline match the menu's lobby connection (LobbyManager) brings the client online.
}

// The check comes before the config is touched, because JoinOffline reads the mode only after
// connecting. Without it, a tap on MINEIRO while PAULISTA_SUJO is connecting would change the room
// about to be made.
void TutorialPlayView::Choose(TrucoMode truco) {
    if (entering_) return;
    auto* profile = VNTools::Profile();
    if (auto* user = profile ? profile->User() : nullptr)
        user->MainConfig.SetModes(GameMode::TUTORIAL, truco, GameRounds::One, TeamMode::X2);
    ConnectAndPlayOffline();
}

void TutorialPlayView::ConnectAndPlayOffline() {
    auto* app = _app.Get();
    auto* connection = app ? app->Connection : nullptr;
    if (!connection || !app->MatchMaker || entering_) return;
    // Set before the call, so that a failure reported during it clears the flag for good and is
    // not overwritten afterwards.
    entering_ = true;
    // The callbacks may run after the view is gone, so they hold a Ref and test it instead of
    // capturing this. The failure toast does not need the view and is shown either way.
    const platform::engine::Ref<TutorialPlayView> self(this);
    connection->ConnectOffline(
        [self] {
            if (auto* view = self.Get()) view->JoinOffline();
        },
        Varnel::BaseNetworking::NetConnection::kOfflineEntryLimit,
        [self] {
            // The player may try again.
            if (auto* view = self.Get()) view->entering_ = false;
            VNMessages::ShowToast(CastleTexts::kConnectionFailed);
        });
}

// Looks up the app, connection and matchmaker again, since time has passed since the connection
// was requested. The offline state and the local player's data are set before the room is created.
void TutorialPlayView::JoinOffline() {
    auto* app = _app.Get();
    auto* connection = app ? app->Connection : nullptr;
    if (!connection || !app->MatchMaker) return;
    connection->SetIsOffline(true);
    NetPlayerExtensions::SetPlayerData(connection->client().localPlayer(), UserData::Local());
    auto* profile = VNTools::Profile();
    // Takes the mode stored by Choose; with no user to read it from, PAULISTA_SUJO is used.
    const auto truco =
        profile && profile->User() ? profile->User()->MainConfig.TrucoMode : TrucoMode::PAULISTA_SUJO;
    app->MatchMaker->CreateRoom("Offline", TutorialOptions(truco));
}

// The badge is shown while the mode's flag is false, and also when there are no records to ask.
// Once GetUtilsBool(TutorialMineiro) returns true, for example, the next check hides the MINEIRO
// badge.
void TutorialButton::CheckTutorial() {
    Flag flag{};
    if (!TutorialPlayView::TutorialFlag(_TrucoMode, flag)) return;
    auto* records = VNTools::Get<IPlayerRecords>();
    if (auto* badge = badgeTrophy.Get()) badge->SetActive(!records || !records->GetUtilsBool(flag));
}

MenuTutorial BuildMenuTutorial(platform::engine::World& world, platform::engine::GameObject& content,
                               platform::ui::Button& entry) {
    auto layout = UiLayout::Build(world, content, kTutorialRows, ScreenTheme());
    auto& object = layout.At("TutorialPanel");
    auto* view = object.AddComponent<TutorialPlayView>();
    view->_canvas = UiLayout::HiddenGroup(object);
    view->_PaulistaDirtyButton = layout.Get<platform::ui::Button>("TutorialPaulistaDirty");
    view->_PaulistaCleanButton = layout.Get<platform::ui::Button>("TutorialPaulistaClean");
    view->_MineiroButton = layout.Get<platform::ui::Button>("TutorialMineiro");
    view->_app = world.FindObjectOfType<TrucoApp>(true);
    view->_CloseButtons.push_back(layout.Get<platform::ui::Button>("TutorialClose"));
    view->_OpenButtons.push_back(&entry);
    // Called after the canvas and the open and close buttons are assigned, so the view is complete
    // when it is initialised. The entry button belongs to the caller's layout and not to this
    // panel.
    view->Init();
    const struct {
        const char* button;
        const char* badge;
        TrucoMode truco;
    } entries[] = {{"TutorialPaulistaDirty", "TutorialPaulistaDirtyBadge", TrucoMode::PAULISTA_SUJO},
                   {"TutorialPaulistaClean", "TutorialPaulistaCleanBadge", TrucoMode::PAULISTA_LIMPO},
                   {"TutorialMineiro", "TutorialMineiroBadge", TrucoMode::MINEIRO}};
    for (const auto& e : entries) {
        // The component sits on the mode button and only refers to the badge image. CheckTutorial
        // comes last because it reads both the mode and the badge set just above.
        auto* badge = layout.At(e.button).AddComponent<TutorialButton>();
        badge->_TrucoMode = e.truco;
        badge->badgeTrophy = layout.Find(e.badge);
        badge->CheckTutorial();
    }
    return {view, &entry};
}
