/*
 * Builds a developer panel from tables of rows and connects its controls to scene changes, an
 * offline room, messages, volumes and sign-out. Build creates the elements and the three stacked
 * panels, and has to fill the layout before Start looks up buttons in it by action name or id.
 * Constructor hands over the network objects, without which the offline button does nothing. Start
 * records each handler it adds together with its control, and OnDestroy uses those records to
 * remove them. Actions in the layout that got no handler are logged and collected.
 */
#include "scenes/DeveloperPanel.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/reminders/ScheduleNotifyView.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAuth.h"
#include "framework/sound/VNSound.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "scenes/DeveloperServices.h"
#include "scenes/DeveloperStackPanel.h"
#include "scenes/ShellTexts.h"

using namespace platform;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = ShellTexts;

namespace {

// Under the hub's buttons; the hub's panels open over it.
const UiRow kPanelLayout[] = {
    {"DevTitle", K::Label, "", A::Top, 0, 595, 960, 50, "text.small", T::kDeveloperPanel},
    {"ChangeLabel", K::Label, "", A::Top, 0, 645, 960, 50, "text", T::kChangeScreen},
    {"GoLogin", K::Button, "", A::Top, -375, 705, 230, 100, "button.blue", "LOGIN", "GoLogin"},
    {"GoMenu", K::Button, "", A::Top, -125, 705, 230, 100, "button.blue", "MENU", "GoMenu"},
    {"GoGame", K::Button, "", A::Top, 125, 705, 230, 100, "button.blue", "GAME", "GoGame"},
    {"GoMaster", K::Button, "", A::Top, 375, 705, 230, 100, "button.blue", "MASTER", "GoMaster"},
    {"Fade", K::Button, "", A::Top, -260, 830, 480, 100, "button", T::kFadeBlack, "ToggleFade"},
    {"Offline", K::Button, "", A::Top, 260, 830, 480, 100, "button", T::kOfflineRoom, "JoinOffline"},
    {"Panels", K::Button, "", A::Top, -260, 950, 480, 100, "button", T::kThreePanels, "OpenPanels"},
    {"SignOut", K::Button, "", A::Top, 260, 950, 480, 100, "button.red", T::kSignOut, "SignOut"},
    {"Message", K::Button, "", A::Top, -260, 1070, 480, 100, "button", T::kMessage, "ShowMessage"},
    {"Waiting", K::Button, "", A::Top, 260, 1070, 480, 100, "button", T::kWaiting, "ShowWaiting"},
    {"Toast", K::Button, "", A::Top, -260, 1190, 480, 100, "button", T::kToast, "ShowToast"},
    {"Achievements", K::Button, "", A::Top, 260, 1190, 480, 100, "button", T::kAchievements,
     "ShowAchievements"},
    {"MusicLabel", K::Label, "", A::Top, -340, 1320, 280, 70, "text", T::kMusic},
    {"MusicVolume", K::Slider, "", A::Top, 150, 1320, 640, 70, "bar.fill"},
    {"EffectsLabel", K::Label, "", A::Top, -340, 1410, 280, 70, "text", T::kEffects},
    {"EffectsVolume", K::Slider, "", A::Top, 150, 1410, 640, 70, "bar.fill"},
    {"VoiceLabel", K::Label, "", A::Top, -340, 1500, 280, 70, "text", T::kVoice},
    {"VoiceVolume", K::Slider, "", A::Top, 150, 1500, 640, 70, "bar.fill"},
    // The lowest row keeps to the bottom, so it rises above a bottom banner; the corners stay clear.
    {"NextMusic", K::Button, "", A::Bottom, -240, 30, 420, 100, "button", T::kNextMusic, "NextMusic"},
    {"PushPromptButton", K::Button, "", A::Bottom, 240, 30, 420, 100, "button", T::kPushPrompt,
     "ShowPushPrompt"},
};

// The three stacked panels, each a little lower and to the right of the one below it.
const UiRow kStackLayout[] = {
    {"Panel1", K::Image, "", A::Center, -60, -120, 820, 760, "panel.light"},
    {"Panel1Title", K::Label, "Panel1", A::Top, 0, 40, 740, 100, "title.dark"},
    {"Panel1Body", K::Label, "Panel1", A::Center, 0, -30, 740, 240, "text.dark", T::kPanelBody},
    {"Panel1Close", K::Button, "Panel1", A::Bottom, -190, 40, 340, 120, "button", T::kClose},
    {"Panel1CloseAll", K::Button, "Panel1", A::Bottom, 190, 40, 340, 120, "button.red", T::kCloseAll},
    {"Panel2", K::Image, "", A::Center, 0, 0, 820, 760, "panel.light"},
    {"Panel2Title", K::Label, "Panel2", A::Top, 0, 40, 740, 100, "title.dark"},
    {"Panel2Body", K::Label, "Panel2", A::Center, 0, -30, 740, 240, "text.dark", T::kPanelBody},
    {"Panel2Close", K::Button, "Panel2", A::Bottom, -190, 40, 340, 120, "button", T::kClose},
    {"Panel2CloseAll", K::Button, "Panel2", A::Bottom, 190, 40, 340, 120, "button.red", T::kCloseAll},
    {"Panel3", K::Image, "", A::Center, 60, 120, 820, 760, "panel.light"},
    {"Panel3Title", K::Label, "Panel3", A::Top, 0, 40, 740, 100, "title.dark"},
    {"Panel3Body", K::Label, "Panel3", A::Center, 0, -30, 740, 240, "text.dark", T::kPanelBody},
    {"Panel3Close", K::Button, "Panel3", A::Bottom, -190, 40, 340, 120, "button", T::kClose},
    {"Panel3CloseAll", K::Button, "Panel3", A::Bottom, 190, 40, 340, 120, "button.red", T::kCloseAll},
};

// Joins both tables into one list for a single layout build. In the stack table each panel comes
// before the rows that name it as their parent, and that order should be kept when rows are added.
std::vector<UiRow> Rows() {
    std::vector<UiRow> rows(std::begin(kPanelLayout), std::end(kPanelLayout));
    rows.insert(rows.end(), std::begin(kStackLayout), std::end(kStackLayout));
    return rows;
}

}  // namespace

// The returned reference is to a component owned by its game object, so callers must not delete
// it.
DeveloperPanel& DeveloperPanel::Build(engine::World& world, engine::GameObject& root) {
    auto* object = world.CreateGameObject("DeveloperPanel", &root);
    // Anchors from (0, 0) to (1, 1) with no offset stretch the panel over its whole parent, so
    // rows anchored to the top or bottom follow the screen's size.
    object->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* panel = object->AddComponent<DeveloperPanel>();
    auto rows = Rows();
    panel->layout = UiLayout::Build(world, *object, rows, ScreenTheme());
    for (int i = 0; i < 3; ++i) {
        // Indexes start at 0 and ids at 1: for i = 0 the names are Panel1, Panel1Close and
        // Panel1Title. They must match rows of kStackLayout, as the elements found are used
        // directly.
        std::string id = "Panel" + std::to_string(i + 1);
        auto* go = panel->layout.Find(id);
        auto* view = go->AddComponent<DeveloperStackPanel>();
        view->_canvas = UiLayout::HiddenGroup(*go);
        // The stack panel gets its own close button alone. The button that closes all of them is
        // connected in Start, because it acts on more than one panel.
        view->_CloseButtons = {panel->layout.Get<ui::Button>(id + "Close")};
        panel->layout.Get<ui::Label>(id + "Title")->setText(engine::Format(T::kPanel, i + 1));
        panel->panels[i] = view;
    }
    return *panel;
}

// An ordinary method called on the finished component, not a C++ constructor. It keeps plain
// pointers without taking ownership, so both objects must stay alive while the panel can use them.
void DeveloperPanel::Constructor(Varnel::BaseNetworking::NetConnection* connection,
                                 Varnel::BaseNetworking::NetMatchMaker* matchMaker) {
    connection_ = connection;
    matchMaker_ = matchMaker;
}

// Connects one action of the layout to a method of this panel. An action missing from the layout
// is passed over silently; the opposite case, an action without a handler, is what Start reports.
void DeveloperPanel::Bind(const char* action, void (DeveloperPanel::*method)()) {
    auto it = layout.actions().find(action);
    if (it == layout.actions().end()) return;
    // The token is kept with its button because the handler captures this panel and has to be
    // removed before the panel is gone.
    if (auto* button = it->second.Get())
        clicks_.emplace_back(button, button->onClick.Add([this, method] { (this->*method)(); }));
    // Recorded even when the button itself no longer exists, so Start reports missing handlers and
    // not missing buttons.
    bound_.emplace_back(action);
}

void DeveloperPanel::BindVolume(const char* id, int kind) {
    auto* slider = layout.Get<ui::Slider>(id);
    if (!slider) return;
    auto volume = static_cast<DeveloperVolume>(kind);
    // The stored volume is shown before the handler is added and without notifying, so opening the
    // panel does not write the value back to the settings.
    slider->SetValueWithoutNotify(DeveloperServices::GetVolume(volume));
    // The handler captures the volume kind and not the panel, since the services it calls are
    // static.
    slides_.emplace_back(slider, slider->onValueChanged.Add(
                                     [volume](float value) { DeveloperServices::SetVolume(volume, value); }));
}

void DeveloperPanel::Start() {
    // The names here must equal the action strings in the last column of kPanelLayout. These ten
    // and the four scene targets below cover its fourteen buttons; a new button needs an entry in
    // one of the two tables.
    static constexpr std::pair<const char*, void (DeveloperPanel::*)()> kBindings[] = {
        {"ToggleFade", &DeveloperPanel::ToggleFade},
        {"JoinOffline", &DeveloperPanel::JoinOffline},
        {"OpenPanels", &DeveloperPanel::OpenPanels},
        {"ShowMessage", &DeveloperPanel::ShowMessage},
        {"ShowWaiting", &DeveloperPanel::ShowWaiting},
        {"ShowToast", &DeveloperPanel::ShowToast},
        {"ShowAchievements", &DeveloperPanel::ShowAchievements},
        {"NextMusic", &DeveloperPanel::NextMusic},
        {"ShowPushPrompt", &DeveloperPanel::ShowPushPrompt},
        {"SignOut", &DeveloperPanel::SignOut},
    };
    for (auto& [action, method] : kBindings) Bind(action, method);
    static constexpr std::pair<const char*, TrucoScene> kTargets[] = {
        {"GoLogin", TrucoScene::LOGIN},
        {"GoMenu", TrucoScene::MENU},
        {"GoGame", TrucoScene::GAME},
        {"GoMaster", TrucoScene::MASTER},
    };
    // These buttons share one method and differ in its argument, so they cannot go through Bind,
    // which takes methods without parameters. The target is copied into each handler.
    for (auto& [action, target] : kTargets) {
        auto it = layout.actions().find(action);
        if (it == layout.actions().end()) continue;
        if (auto* button = it->second.Get())
            clicks_.emplace_back(button, button->onClick.Add([this, to = target] { GoTo(to); }));
        bound_.emplace_back(action);
    }
    // Has to come after both loops above, which fill bound_. A row with a new action and no table
    // entry ends up in the log and in unbound_, while the rest of the panel goes on working.
    for (auto& [action, button] : layout.actions())
        if (std::find(bound_.begin(), bound_.end(), action) == bound_.end()) {
            engine::Log::Error("developer panel: no handler for the action '{}'", action);
            unbound_.push_back(action);
        }
    // The stack's buttons carry no action string, so they are found by id, from Panel1CloseAll to
    // Panel3CloseAll, and the check above does not see them.
    for (int i = 0; i < 3; ++i) {
        std::string id = "Panel" + std::to_string(i + 1) + "CloseAll";
        if (auto* button = layout.Get<ui::Button>(id))
            clicks_.emplace_back(button, button->onClick.Add([this] { CloseAll(); }));
    }
    BindVolume("MusicVolume", static_cast<int>(DeveloperVolume::Music));
    BindVolume("EffectsVolume", static_cast<int>(DeveloperVolume::Effects));
    BindVolume("VoiceVolume", static_cast<int>(DeveloperVolume::Voice));
}

// A control may have been destroyed before the panel, so each reference is tested before its
// handler is removed. Clearing the lists makes a second call harmless, as no token is removed
// twice.
void DeveloperPanel::OnDestroy() {
    for (auto& [ref, token] : clicks_)
        if (auto* button = dynamic_cast<ui::Button*>(ref.Get())) button->onClick.Remove(token);
    for (auto& [ref, token] : slides_)
        if (auto* slider = ref.Get()) slider->onValueChanged.Remove(token);
    clicks_.clear();
    slides_.clear();
}

// Uses the loading style last chosen with ToggleFade. With no scene service present the tap has no
// effect.
void DeveloperPanel::GoTo(TrucoScene target) {
    if (auto* scenes = VNTools::Scene()) scenes->Load(target, fade, RemoteConfigEnum::none);
}

// Switches between two styles: fadeLoading becomes trucoLoading, and anything else becomes
// fadeLoading. It loads nothing itself; GoTo reads the value on the next scene change.
void DeveloperPanel::ToggleFade() {
    fade = fade == LoadingType::fadeLoading ? LoadingType::trucoLoading : LoadingType::fadeLoading;
    // The caption names the style now in force, not the one the next tap would choose. The lookup
    // relies on the Fade row having a child called Text.
    if (auto* label = layout.Find("Fade")->FindChild("Text")->GetComponent<ui::Label>())
        label->setText(std::string(fade == LoadingType::fadeLoading ? T::kFadeBlack : T::kFadeThemed));
}

void DeveloperPanel::JoinOffline() {
    // Stops before connecting when the match maker cannot join a room at the moment, so a
    // connection is not opened for nothing.
    if (!connection_ || !matchMaker_ || !matchMaker_->CanJoinRoom()) return;
    // A local copy lets the callback capture the match maker and not this panel, which may be gone
    // by the time the connection is ready. The match maker itself must still exist then.
    auto* matchMaker = matchMaker_;
    connection_->ConnectOffline([matchMaker] {
        using namespace Varnel::Games;
        // Creating the room waits inside the callback because it needs the offline connection
        // first.
        matchMaker->CreateRoom(
            "Offline", TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TUTORIAL, TeamMode::X2,
                                                GameLevel::BAR, false, 0, 0, true, ""));
    });
}

// Shows the panels in order from 1 to 3 and skips those already destroyed.
void DeveloperPanel::OpenPanels() {
    for (auto& ref : panels)
        if (auto* view = ref.Get()) view->Show();
}

// Leaves the closing to the shared back button instead of hiding the entries of panels here, so
// what gets closed is up to ReturnHome.
void DeveloperPanel::CloseAll() {
    if (auto* back = VNTools::BackButton()) back->ReturnHome();
}

void DeveloperPanel::ShowMessage() {
    if (auto* messages = VNTools::Messages())
        if (auto* panel = messages->panel.Get())
            panel->ShowResult(std::string(T::kMessageHeader), std::string(T::kMessageText));
}

// Shows a waiting message and later turns the same view into a result, which plays through both
// states without a real request behind them.
void DeveloperPanel::ShowWaiting() {
    auto* messages = VNTools::Messages();
    auto* panel = messages ? messages->panel.Get() : nullptr;
    if (!panel) return;
    panel->ShowMessage(std::string(T::kWaitingHeader), std::string(T::kWaitingText), true);
    // The delayed call may run after a scene change has destroyed the view. The reference then
    // gives null, where a plain pointer would dangle.
    engine::Ref<MessageView> ref(panel);
    Invoke(
        [ref] {
            // A message that was closed during the wait is left closed; without the check on
            // active the result would be shown on a view already dismissed.
            if (auto* p = ref.Get(); p && p->active)
                p->ShowResult(std::string(T::kDoneHeader), std::string(T::kDoneText));
        },
        3);
}

void DeveloperPanel::ShowToast() {
    if (auto* messages = VNTools::Messages())
        if (auto* toast = messages->toast.Get()) toast->ShowMessage(std::string(T::kToastText));
}

// Sends banners 0, 1 and 2 in a row without waiting for one to finish, so handling the overlap is
// left to the service.
void DeveloperPanel::ShowAchievements() {
    for (int i = 0; i < 3; ++i) DeveloperServices::SendAchievementBanner(i);
}

void DeveloperPanel::NextMusic() {
    DeveloperServices::PlayNextMusic();
}

// The account's state change then takes the player back to LOGIN.
void DeveloperPanel::SignOut() {
    auto* auth = VNTools::Get<VNAuth>();
    if (!auth) return;
    // Set before the call, so code that runs during SignOut already sees a deliberate logout.
    auth->loggedOut = true;
    auth->SignOut();
}

void DeveloperPanel::ShowPushPrompt() {
    // Looked up at each tap and not stored, so a scene without the prompt simply ignores the
    // button.
    if (auto* prompt = world().FindObjectOfType<ScheduleNotifyView>(true)) prompt->Show();
}
