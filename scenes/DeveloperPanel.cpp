#include "scenes/DeveloperPanel.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/monetisation/InterstitialController.h"
#include "framework/monetisation/RewardID.h"
#include "framework/monetisation/RewardVideoController.h"
#include "framework/monetisation/VNAds.h"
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
#include "progression/castle/CastleEventView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/wheels/DailyFortuneWheelView.h"
#include "scenes/DeveloperServices.h"
#include "scenes/DeveloperStackPanel.h"
#include "scenes/MenuRewards.h"
#include "scenes/ShellTexts.h"

using namespace platform;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = ShellTexts;

namespace {

// LOGIN: left of the panel's top rows. MENU: between the map button and the shell row, clear of
// the menu's buttons.
const UiRow kLoginLayerRows[] = {
    {"DevLayer", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"DevToggle", K::Button, "", A::TopLeft, 10, 10, 150, 80, "button", "DEV"},
};
const UiRow kMenuLayerRows[] = {
    {"DevLayer", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"DevToggle", K::Button, "", A::TopLeft, 244, 322, 140, 66, "button", "DEV"},
};

void ShowLayer(ui::CanvasGroup* group, bool shown) {
    if (!group) return;
    group->alpha = shown ? 1.0f : 0.0f;
    group->interactable = shown;
    group->blocksRaycasts = shown;
}

}  // namespace

DeveloperPanel::Layer DeveloperPanel::BuildLayer(engine::World& world, engine::GameObject& content,
                                                 TrucoScene scene) {
    auto layer = UiLayout::Build(world, content,
                                 scene == TrucoScene::MENU ? std::span<const UiRow>(kMenuLayerRows)
                                                           : std::span<const UiRow>(kLoginLayerRows),
                                 ScreenTheme());
    auto* group = layer.At("DevLayer").AddComponent<ui::CanvasGroup>();
    layer.Get<ui::Button>("DevToggle")->onClick.Add([group = engine::Ref<ui::CanvasGroup>(group)] {
        auto* g = group.Get();
        if (!g) return;
        if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
        ShowLayer(g, g->alpha < 0.5f);
    });
    return {layer.Find("DevLayer"), layer.Find("DevToggle")};
}

namespace {

const UiRow kPanelLayout[] = {
    {"DevTitle", K::Label, "", A::Top, 0, 230, 960, 70, "text.small", T::kDeveloperPanel},
    {"OpenTrophyRoad", K::Button, "", A::Top, 410, 230, 240, 70, "button.blue", T::kTrophyRoad,
     "OpenTrophyRoad"},
    // Beside the title, left of it: the trophy road's entry holds the right.
    {"DevBox", K::Button, "", A::Top, -390, 225, 280, 80, "button", MenuRewards::kDevGrantBox, "GrantBox"},
    // Under the menu's achievements button, above the box entry.
    {"ChangeLabel", K::Label, "", A::Top, 0, 320, 960, 60, "text", T::kChangeScreen},
    {"GoLogin", K::Button, "", A::Top, -375, 400, 230, 110, "button.blue", "LOGIN", "GoLogin"},
    {"GoMenu", K::Button, "", A::Top, -125, 400, 230, 110, "button.blue", "MENU", "GoMenu"},
    {"GoGame", K::Button, "", A::Top, 125, 400, 230, 110, "button.blue", "GAME", "GoGame"},
    {"GoMaster", K::Button, "", A::Top, 375, 400, 230, 110, "button.blue", "MASTER", "GoMaster"},
    {"Fade", K::Button, "", A::Top, -260, 560, 480, 120, "button", T::kFadeBlack, "ToggleFade"},
    {"Offline", K::Button, "", A::Top, 260, 560, 480, 120, "button", T::kOfflineRoom, "JoinOffline"},
    {"Panels", K::Button, "", A::Top, -260, 720, 480, 120, "button", T::kThreePanels, "OpenPanels"},
    {"Leave", K::Button, "", A::Top, 260, 720, 480, 120, "button.red", T::kLeaveMatch, "LeaveMatch"},
    {"SignOut", K::Button, "", A::Top, 260, 720, 480, 120, "button.red", T::kSignOut, "SignOut"},
    {"Message", K::Button, "", A::Top, -260, 880, 480, 120, "button", T::kMessage, "ShowMessage"},
    {"Waiting", K::Button, "", A::Top, 260, 880, 480, 120, "button", T::kWaiting, "ShowWaiting"},
    {"Toast", K::Button, "", A::Top, -260, 1040, 480, 120, "button", T::kToast, "ShowToast"},
    {"Achievements", K::Button, "", A::Top, 260, 1040, 480, 120, "button", T::kAchievements,
     "ShowAchievements"},
    {"MusicLabel", K::Label, "", A::Top, -340, 1210, 280, 80, "text", T::kMusic},
    {"MusicVolume", K::Slider, "", A::Top, 150, 1210, 640, 80, "bar.fill"},
    {"EffectsLabel", K::Label, "", A::Top, -340, 1320, 280, 80, "text", T::kEffects},
    {"EffectsVolume", K::Slider, "", A::Top, 150, 1320, 640, 80, "bar.fill"},
    {"VoiceLabel", K::Label, "", A::Top, -340, 1430, 280, 80, "text", T::kVoice},
    {"VoiceVolume", K::Slider, "", A::Top, 150, 1430, 640, 80, "bar.fill"},
    {"DevDailyWheel", K::Button, "", A::Top, -400, 1540, 240, 110, "button", T::kDailyWheel,
     "OpenDailyWheel"},
    {"DevCastle", K::Button, "", A::Top, 420, 1540, 240, 110, "button", T::kCastle, "OpenCastle"},
    // The two lowest rows keep to the bottom, so they rise above a bottom banner; the corners stay clear.
    {"NextMusic", K::Button, "", A::Bottom, 0, 140, 600, 100, "button", T::kNextMusic, "NextMusic"},
    {"Interstitial", K::Button, "", A::Bottom, -310, 20, 290, 100, "button", T::kInterstitial,
     "ShowInterstitial"},
    {"Rewarded", K::Button, "", A::Bottom, 0, 20, 290, 100, "button", T::kRewarded, "ShowRewardedVideo"},
    {"PushPromptButton", K::Button, "", A::Bottom, 310, 20, 290, 100, "button", T::kPushPrompt,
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

std::vector<UiRow> Rows() {
    std::vector<UiRow> rows(std::begin(kPanelLayout), std::end(kPanelLayout));
    rows.insert(rows.end(), std::begin(kStackLayout), std::end(kStackLayout));
    return rows;
}

}  // namespace

DeveloperPanel& DeveloperPanel::Build(engine::World& world, engine::GameObject& root, TrucoScene scene) {
    auto* object = world.CreateGameObject("DeveloperPanel", &root);
    object->AddComponent<ui::RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* panel = object->AddComponent<DeveloperPanel>();
    panel->scene = scene;
    auto rows = Rows();
    panel->layout = UiLayout::Build(world, *object, rows, ScreenTheme());
    // Only the match shell has a match to leave.
    panel->layout.Find("Leave")->SetActive(scene == TrucoScene::GAME);
    // Signing out belongs to the menu, where a signed-in player lands.
    panel->layout.Find("SignOut")->SetActive(scene == TrucoScene::MENU);
    panel->layout.Find("DevDailyWheel")->SetActive(scene == TrucoScene::MENU);
    panel->layout.Find("DevCastle")->SetActive(scene == TrucoScene::MENU);
    panel->layout.Find("OpenTrophyRoad")->SetActive(scene == TrucoScene::MENU);
    // The reward panel is the menu's.
    panel->layout.Find("DevBox")->SetActive(scene == TrucoScene::MENU);
    for (int i = 0; i < 3; ++i) {
        std::string id = "Panel" + std::to_string(i + 1);
        auto* go = panel->layout.Find(id);
        auto* view = go->AddComponent<DeveloperStackPanel>();
        view->_canvas = UiLayout::HiddenGroup(*go);
        view->_CloseButtons = {panel->layout.Get<ui::Button>(id + "Close")};
        panel->layout.Get<ui::Label>(id + "Title")->setText(engine::Format(T::kPanel, i + 1));
        panel->panels[i] = view;
    }
    return *panel;
}

void DeveloperPanel::Constructor(Varnel::BaseNetworking::NetConnection* connection,
                                 Varnel::BaseNetworking::NetMatchMaker* matchMaker) {
    connection_ = connection;
    matchMaker_ = matchMaker;
}

void DeveloperPanel::Bind(const char* action, void (DeveloperPanel::*method)()) {
    auto it = layout.actions().find(action);
    if (it == layout.actions().end()) return;
    if (auto* button = it->second.Get())
        clicks_.emplace_back(button, button->onClick.Add([this, method] { (this->*method)(); }));
    bound_.emplace_back(action);
}

void DeveloperPanel::BindVolume(const char* id, int kind) {
    auto* slider = layout.Get<ui::Slider>(id);
    if (!slider) return;
    auto volume = static_cast<DeveloperVolume>(kind);
    slider->SetValueWithoutNotify(DeveloperServices::GetVolume(volume));
    slides_.emplace_back(slider, slider->onValueChanged.Add(
                                     [volume](float value) { DeveloperServices::SetVolume(volume, value); }));
}

void DeveloperPanel::Start() {
    static constexpr std::pair<const char*, void (DeveloperPanel::*)()> kBindings[] = {
        {"ToggleFade", &DeveloperPanel::ToggleFade},
        {"JoinOffline", &DeveloperPanel::JoinOffline},
        {"LeaveMatch", &DeveloperPanel::LeaveMatch},
        {"OpenPanels", &DeveloperPanel::OpenPanels},
        {"ShowMessage", &DeveloperPanel::ShowMessage},
        {"ShowWaiting", &DeveloperPanel::ShowWaiting},
        {"ShowToast", &DeveloperPanel::ShowToast},
        {"ShowAchievements", &DeveloperPanel::ShowAchievements},
        {"NextMusic", &DeveloperPanel::NextMusic},
        {"ShowInterstitial", &DeveloperPanel::ShowInterstitial},
        {"ShowRewardedVideo", &DeveloperPanel::ShowRewardedVideo},
        {"ShowPushPrompt", &DeveloperPanel::ShowPushPrompt},
        {"SignOut", &DeveloperPanel::SignOut},
        {"OpenDailyWheel", &DeveloperPanel::OpenDailyWheel},
        {"OpenCastle", &DeveloperPanel::OpenCastle},
        {"OpenTrophyRoad", &DeveloperPanel::OpenTrophyRoad},
        {"GrantBox", &DeveloperPanel::GrantBox},
    };
    for (auto& [action, method] : kBindings) Bind(action, method);
    static constexpr std::pair<const char*, TrucoScene> kTargets[] = {
        {"GoLogin", TrucoScene::LOGIN},
        {"GoMenu", TrucoScene::MENU},
        {"GoGame", TrucoScene::GAME},
        {"GoMaster", TrucoScene::MASTER},
    };
    for (auto& [action, target] : kTargets) {
        auto it = layout.actions().find(action);
        if (it == layout.actions().end()) continue;
        if (auto* button = it->second.Get())
            clicks_.emplace_back(button, button->onClick.Add([this, target] { GoTo(target); }));
        bound_.emplace_back(action);
    }
    for (auto& [action, button] : layout.actions())
        if (std::find(bound_.begin(), bound_.end(), action) == bound_.end()) {
            engine::Log::Error("developer panel: no handler for the action '{}'", action);
            unbound_.push_back(action);
        }
    for (int i = 0; i < 3; ++i) {
        std::string id = "Panel" + std::to_string(i + 1) + "CloseAll";
        if (auto* button = layout.Get<ui::Button>(id))
            clicks_.emplace_back(button, button->onClick.Add([this] { CloseAll(); }));
    }
    BindVolume("MusicVolume", static_cast<int>(DeveloperVolume::Music));
    BindVolume("EffectsVolume", static_cast<int>(DeveloperVolume::Effects));
    BindVolume("VoiceVolume", static_cast<int>(DeveloperVolume::Voice));
}

void DeveloperPanel::OnDestroy() {
    for (auto& [ref, token] : clicks_)
        if (auto* button = dynamic_cast<ui::Button*>(ref.Get())) button->onClick.Remove(token);
    for (auto& [ref, token] : slides_)
        if (auto* slider = ref.Get()) slider->onValueChanged.Remove(token);
    clicks_.clear();
    slides_.clear();
    if (auto* rewarded = rewarded_.Get()) rewarded->OnComplete.Remove(rewardToken_);
    rewarded_ = {};
}

void DeveloperPanel::GoTo(TrucoScene target) {
    if (auto* scenes = VNTools::Scene()) scenes->Load(target, fade, RemoteConfigEnum::none);
}

void DeveloperPanel::ToggleFade() {
    fade = fade == LoadingType::fadeLoading ? LoadingType::trucoLoading : LoadingType::fadeLoading;
    if (auto* label = layout.Find("Fade")->FindChild("Text")->GetComponent<ui::Label>())
        label->setText(std::string(fade == LoadingType::fadeLoading ? T::kFadeBlack : T::kFadeThemed));
}

void DeveloperPanel::JoinOffline() {
    if (!connection_ || !matchMaker_ || !matchMaker_->CanJoinRoom()) return;
    auto* matchMaker = matchMaker_;
    connection_->ConnectOffline([matchMaker] {
        using namespace Varnel::Games;
        matchMaker->CreateRoom(
            "Offline", TrucoRoom::CreateOptions(TrucoMode::PAULISTA_SUJO, GameMode::TUTORIAL, TeamMode::X2,
                                                GameLevel::BAR, false, 0, 0, true, ""));
    });
}

void DeveloperPanel::LeaveMatch() {
    if (matchMaker_ && matchMaker_->InRoom()) matchMaker_->LeaveRoom();
    GoTo(TrucoScene::MENU);
}

void DeveloperPanel::OpenPanels() {
    for (auto& ref : panels)
        if (auto* view = ref.Get()) view->Show();
}

void DeveloperPanel::CloseAll() {
    if (auto* back = VNTools::BackButton()) back->ReturnHome();
}

void DeveloperPanel::ShowMessage() {
    if (auto* messages = VNTools::Messages())
        if (auto* panel = messages->panel.Get())
            panel->ShowResult(std::string(T::kMessageHeader), std::string(T::kMessageText));
}

void DeveloperPanel::ShowWaiting() {
    auto* messages = VNTools::Messages();
    auto* panel = messages ? messages->panel.Get() : nullptr;
    if (!panel) return;
    panel->ShowMessage(std::string(T::kWaitingHeader), std::string(T::kWaitingText), true);
    engine::Ref<MessageView> ref(panel);
    Invoke(
        [ref] {
            if (auto* p = ref.Get(); p && p->active)
                p->ShowResult(std::string(T::kDoneHeader), std::string(T::kDoneText));
        },
        3);
}

void DeveloperPanel::ShowToast() {
    if (auto* messages = VNTools::Messages())
        if (auto* toast = messages->toast.Get()) toast->ShowMessage(std::string(T::kToastText));
}

void DeveloperPanel::ShowAchievements() {
    for (int i = 0; i < 3; ++i) DeveloperServices::SendAchievementBanner(i);
}

void DeveloperPanel::NextMusic() {
    DeveloperServices::PlayNextMusic();
}

void DeveloperPanel::Toast(std::string_view text) {
    if (auto* messages = VNTools::Messages())
        if (auto* toast = messages->toast.Get()) toast->ShowMessage(std::string(text));
}

void DeveloperPanel::ShowInterstitial() {
    auto* interstitial = VNAds::Interstitial();
    if (!interstitial || !interstitial->Available()) {
        Toast(T::kNoAdReady);
        return;
    }
    interstitial->Show();
}

void DeveloperPanel::ShowRewardedVideo() {
    auto* rewarded = VNAds::Reward();
    if (!rewarded || !rewarded->Available()) {
        Toast(T::kNoAdReady);
        return;
    }
    if (rewarded_.Get() != rewarded) {
        if (auto* old = rewarded_.Get()) old->OnComplete.Remove(rewardToken_);
        rewarded_ = rewarded;
        rewardToken_ = rewarded->OnComplete.Add([this](std::int32_t id) {
            if (id == static_cast<std::int32_t>(RewardID::None))
                Toast(engine::Format(T::kRewardEarned, engine::EnumName(static_cast<RewardID>(id))));
        });
    }
    rewarded->Show(static_cast<std::int32_t>(RewardID::None));
}

// The account's state change then takes the player back to LOGIN.
void DeveloperPanel::SignOut() {
    auto* auth = VNTools::Get<VNAuth>();
    if (!auth) return;
    auth->loggedOut = true;
    auth->SignOut();
}

void DeveloperPanel::OpenTrophyRoad() {
    if (auto* road = world().FindObjectOfType<TrophyRoadView>(true)) road->Show();
}

void DeveloperPanel::ShowPushPrompt() {
    if (auto* prompt = world().FindObjectOfType<ScheduleNotifyView>(true)) prompt->Show();
}

void DeveloperPanel::OpenCastle() {
    if (auto* castle = world().FindObjectOfType<CastleEventView>(true)) castle->OpenButton();
}

void DeveloperPanel::OpenDailyWheel() {
    if (auto* wheel = world().FindObjectOfType<DailyFortuneWheelView>(true)) wheel->Show();
}

// A normal box through the hub's reward service, then the panel on it.
void DeveloperPanel::GrantBox() {
    auto* rewards = VNRewards::Service();
    auto* panel = VNTools::Get<IRewardsPanel>();
    if (!rewards || !panel || panel->IsOpen()) return;
    const auto key = "Dev/Box/" + std::to_string(++devBoxes_);
    if (!rewards->Collect(RewardSource::Once(key, std::make_shared<bool>(false)),
                          [rewards] { rewards->AddItem(Itens::boxNormal, 0, 1, 0); }))
        return;
    panel->OfferDoubling();
    panel->OnOpen(MenuRewards::kDevBoxTitle, true, HeaderAlign::Center, false);
}
