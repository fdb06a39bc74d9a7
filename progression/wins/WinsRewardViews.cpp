/*
 * Shows the current wins window on a menu button and pays it out through a panel. The button
 * checks the window against the online clock, counts down by frame time and checks again at zero.
 * A click captures the window from the record and hands it to the panel, which works on that copy
 * even if the record moves on. Collecting happens directly or after a video, whose completion runs
 * the same Collect with the bonus; success makes the button redraw. Build wires the two objects to
 * each other and has to finish before either is active.
 */
#include "progression/wins/WinsRewardViews.h"

#include "framework/hub/IOnlineTime.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/RewardID.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/records/WonsGameRewards.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadRules.h"
#include "progression/trophyroad/TrophyRoadView.h"
#include "progression/wins/WinsTexts.h"

using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = WinsTexts;
namespace ui = platform::ui;

namespace {

// Passed to Show and compared again in OnRewardComplete, so completions of other videos are
// ignored.
constexpr auto kVideo = static_cast<std::int32_t>(RewardID::WonItens);
// The window's new rows, apart from the rewards' other draws.
constexpr std::uint64_t kWinsRowStream = 0x576F6E73526F77ull;

// Beside the menu's title, over nothing else.
const UiRow kButtonRows[] = {
    {"WinsReward", K::Button, "", A::TopLeft, 395, 5, 290, 105, "button.blue"},
    {"WinsRewardPicture", K::Image, "WinsReward", A::TopLeft, 8, 8, 56, 56, "icon"},
    {"WinsRewardAmount", K::Label, "WinsReward", A::TopLeft, 66, 4, 80, 60, "text"},
    {"WinsRewardSlider", K::Slider, "WinsReward", A::TopLeft, 150, 14, 130, 40, "bar.fill"},
    {"WinsRewardWins", K::Label, "WinsRewardSlider", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"WinsRewardTime", K::Label, "WinsReward", A::TopLeft, 8, 66, 274, 36, "text.small"},
};

// A parent stands above its children in the table. The three pictures are 200 wide and start at
// 100, 350 and 600, which leaves 50 between them and 100 at either side of the 900 wide box. Build
// finds them and their amounts by the digit at the end of the name, so the names and its loop
// change together.
const UiRow kPanelRows[] = {
    {"WinsPanel", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"WinsPanelShade", K::Image, "WinsPanel", A::Stretch, 0, 0, 0, 0, "shade"},
    {"WinsPanelBox", K::Image, "WinsPanel", A::Center, 0, 0, 900, 700, "panel.light"},
    {"WinsPanelTitle", K::Label, "WinsPanelBox", A::Top, 0, 30, 820, 90, "title.dark", T::kPanelTitle},
    {"WinsReward0", K::Image, "WinsPanelBox", A::TopLeft, 100, 150, 200, 200, "icon"},
    {"WinsAmount0", K::Label, "WinsReward0", A::Bottom, 0, -60, 200, 56, "text.dark"},
    {"WinsReward1", K::Image, "WinsPanelBox", A::TopLeft, 350, 150, 200, 200, "icon"},
    {"WinsAmount1", K::Label, "WinsReward1", A::Bottom, 0, -60, 200, 56, "text.dark"},
    {"WinsReward2", K::Image, "WinsPanelBox", A::TopLeft, 600, 150, 200, 200, "icon"},
    {"WinsAmount2", K::Label, "WinsReward2", A::Bottom, 0, -60, 200, 56, "text.dark"},
    {"WinsCollect", K::Button, "WinsPanelBox", A::Bottom, -200, 150, 360, 120, "button", T::kCollect},
    {"WinsVideo", K::Button, "WinsPanelBox", A::Bottom, 200, 150, 360, 120, "button.blue", T::kVideo},
    {"WinsClose", K::Button, "WinsPanelBox", A::Bottom, 0, 20, 360, 110, "button.red", T::kClose},
};

// Null without a profile or without the record in it; the callers below then return early.
WonsGameRewards* Record() {
    auto* profile = VNTools::Profile();
    return profile ? profile->WonsGameRewards() : nullptr;
}

// Coins, and everything while there is no catalogue, take the icon name from TrophyRoadRules
// instead of a catalogue sprite.
std::string Picture(Itens item) {
    auto* catalogue = TrophyRoadView::Definitions();
    if (!catalogue || item == Itens::coins) return TrophyRoadRules::ItemIcon(item);
    return catalogue->itens.GetValue(item).Sprite;
}

void ShowReward(ui::Image* image, ui::Label* label, const WinsRules::WonsRewards& reward) {
    TrophyRoadView::SetPicture(image, Picture(reward.item), TrophyRoadRules::ItemIcon(reward.item));
    if (label) label->setText(std::to_string(reward.amount));
}

}  // namespace

std::span<const UiRow> WonsGameRewardView::ButtonRows() {
    return kButtonRows;
}
std::span<const UiRow> WonsGameRewardView::PanelRows() {
    return kPanelRows;
}

void GameWinsRewardsButton::Awake() {
    // The handler captures `this`, so the token is kept for OnDestroy to take it off again.
    if (auto* b = button.Get()) click_ = b->onClick.Add([this] { OpenPanel(); });
}

void GameWinsRewardsButton::OnDestroy() {
    if (auto* b = button.Get()) b->onClick.Remove(click_);
}

void GameWinsRewardsButton::Start() {
    CheckTime();
}

// Lets the rules resume or redraw the window, then starts the countdown from the seconds they
// return. Without a record nothing changes, the countdown included.
void GameWinsRewardsButton::CheckTime() {
    auto* record = Record();
    if (!record) return;
    // The lambda below holds this local by reference, which works because the rules call it only
    // before they return.
    auto stream = world().random().Derive(kWinsRowStream);
    const auto check = WinsRules::CheckTime(
        *record, IOnlineTime::Now().Ticks(), [&] { return WinsRules::DrawRow(stream); }, tries);
    if (!check.visible) {
        platform::engine::Log::Warning("wins reward: no window could start; the button hides");
        // Stops Update's countdown too, so no further check is started from there.
        timerChecked = false;
        gameObject().SetActive(false);
        return;
    }
    // Set before CheckReward, which prints it.
    timerLeft = check.secondsLeft;
    timerChecked = true;
    CheckReward();
}

// Redraws from the record alone and never asks the clock, so the panel can call it after a collect
// without starting a new window.
void GameWinsRewardsButton::CheckReward() {
    auto* record = Record();
    if (!record) return;
    const auto reward = WinsRules::GetWonReward(record->WonRewardIndex);
    if (auto* t = winsText.Get()) t->setText(WinsRules::WinsText(*record));
    if (auto* s = slider.Get()) {
        // The maximum goes in first, so the count is set against this window's range and not the
        // last one's, say 9 wins of 12 after a window of 3.
        s->setMaxValue(static_cast<float>(reward.wonsNeeded));
        s->SetValueWithoutNotify(static_cast<float>(record->TotalCollected));
    }
    if (auto* t = amountText.Get()) t->setText(std::to_string(reward.amount));
    TrophyRoadView::SetPicture(rewardPicture.Get(), Picture(reward.item),
                               TrophyRoadRules::ItemIcon(reward.item));
    // Only state 1 takes the ready colour; a collected window goes back to the normal one.
    if (auto* b = button.Get())
        if (auto* image = b->gameObject().GetComponent<ui::Image>())
            image->color = sprButtons[WinsRules::ButtonReady(*record) ? 1 : 0];
    if (auto* t = timeText.Get()) t->setText(WinsRules::TimeText(timerLeft));
}

// Frame time moves the countdown between checks. The online clock is read again only at zero,
// where CheckTime either resumes the window with its true remainder or draws a new one.
void GameWinsRewardsButton::Update() {
    if (!timerChecked) return;
    timerLeft -= world().clock().deltaTime();
    if (timerLeft <= 0) {
        // Cleared before the check, which sets it again only when a window is running. Otherwise
        // the "..." stays and Update returns at once.
        timerChecked = false;
        if (auto* t = timeText.Get()) t->setText("...");
        CheckTime();
        return;
    }
    if (auto* t = timeText.Get()) t->setText(WinsRules::TimeText(timerLeft));
}

void GameWinsRewardsButton::OpenPanel() {
    auto* record = Record();
    auto* view = panel.Get();
    if (!record || !view) return;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    // The panel receives a copy taken at the click. Wins counted afterwards show there only after
    // another opening.
    view->OpenPanel(WinsRules::Window::Capture(*record));
}

// A controller set on the view goes before the shared one. The result can be null, which
// RefreshButtons and ClickVideo check.
RewardVideoController* WonsGameRewardView::Videos() {
    if (auto* own = rewarded.Get()) return own;
    return VNAds::Reward();
}

void WonsGameRewardView::Awake() {
    Init();
    if (auto* b = collectButton.Get()) collectClick_ = b->onClick.Add([this] { Collect(); });
    if (auto* b = videoButton.Get()) videoClick_ = b->onClick.Add([this] { ClickVideo(); });
}

void WonsGameRewardView::OnDestroy() {
    if (auto* b = collectButton.Get()) b->onClick.Remove(collectClick_);
    if (auto* b = videoButton.Get()) b->onClick.Remove(videoClick_);
    // The base cleans up last, after this class's own handlers are off.
    BaseView::OnDestroy();
}

// The video's completion may come while the panel is hidden (it closed to play it), so the
// listener lives with the object, not with its visibility.
void WonsGameRewardView::OnEnable() {
    videos_.Listen(
        Videos(), [this](std::int32_t id) { OnRewardComplete(id); }, [this] { RefreshButtons(); });
}

void WonsGameRewardView::OnDisable() {
    // Both callbacks capture `this`; the next OnEnable listens again.
    videos_.Reset();
}

// Keeps the captured window and derives both rewards from its row, not from the live record. The
// outer pictures show the window's reward and the middle one the video's bonus: row 1 gives a box,
// 50 coins, a box, while row 6 gives 25 coins three times.
void WonsGameRewardView::OpenPanel(const WinsRules::Window& opened) {
    window = opened;
    canCollect = opened.state;
    wonsRewards = WinsRules::GetWonReward(opened.index);
    secondReward = WinsRules::SecondReward(wonsRewards);
    ShowReward(pictures[0].Get(), amounts[0].Get(), wonsRewards);
    ShowReward(pictures[1].Get(), amounts[1].Get(), secondReward);
    ShowReward(pictures[2].Get(), amounts[2].Get(), wonsRewards);
    RefreshButtons();
    BaseView::Show();
}

void WonsGameRewardView::RefreshButtons() {
    auto* videos = Videos();
    // A window that is not ready (0) keeps its buttons usable, so a press reaches Deny and the
    // player gets the toast. Only a collected one (2) turns them off.
    const bool open = canCollect != 2;
    if (auto* b = videoButton.Get())
        b->setInteractable(open && videos && videos->Available() && !rewardStarted);
    if (auto* b = collectButton.Get()) b->setInteractable(open);
}

void WonsGameRewardView::Deny() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_deny);
    VNMessages::ShowToast(std::string(T::kNotYet));
}

// Reached from the collect button and from OnRewardComplete. Only the second sets `rewarded_`, and
// that is what adds the bonus. The rules check the record once more, so a refusal here can still
// follow a state of 1.
void WonsGameRewardView::Collect() {
    auto* rewards = VNRewards::Service();
    if (canCollect != 1 || !rewards) {
        Deny();
        return;
    }
    // Shared, because the rules put copies of the pointer into the callbacks they hand to the
    // reward service.
    if (!videoOnce_) videoOnce_ = std::make_shared<bool>(false);
    const bool video = rewarded_;
    if (WinsRules::Collect(*rewards, window, video, videoOnce_) != WinsRules::CollectResult::collected) {
        Deny();
        return;
    }
    // Set before the rewards panel opens, so another tap or completion from here on no longer
    // finds state 1.
    canCollect = 2;
    rewarded_ = false;
    // The rewards panel presents the pending list. With none registered the list is cleared here,
    // so its entries do not turn up in a later opening.
    if (auto* panelView = VNTools::Get<IRewardsPanel>())
        panelView->OnOpen(std::string(T::kPanelTitle), false, HeaderAlign::Center, true);
    else
        rewards->ClearRewards();
    RefreshButtons();
    if (auto* b = menuButton.Get()) b->CheckReward();
}

// Requires a ready window, a loaded video and none started before; anything else is denied without
// touching the state.
void WonsGameRewardView::ClickVideo() {
    auto* videos = Videos();
    if (rewardStarted || canCollect != 1 || !videos || !videos->Available()) {
        Deny();
        return;
    }
    // Has to be set before Show, since OnRewardComplete drops a completion while it is false.
    rewardStarted = true;
    if (auto* b = videoButton.Get()) b->setInteractable(false);
    if (auto* b = collectButton.Get()) b->setInteractable(false);
    videos->Show(kVideo);
    Hide(false);
}

void WonsGameRewardView::OnRewardComplete(std::int32_t id) {
    // A repeated completion stops here: after the first one paid, canCollect is 2.
    if (id != kVideo || !rewardStarted || rewarded_ || canCollect != 1) return;
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Rewarded);
    // Collect reads this flag to decide on the bonus, so it goes first.
    rewarded_ = true;
    Collect();
}

void WonsGameRewardView::CheckClosePanel() {
    // The full check, not just a redraw: a window that ended while the panel was up is replaced
    // now.
    if (auto* b = menuButton.Get()) b->CheckTime();
}

GameWinsRewardsButton* WonsGameRewardView::Build(World& world, GameObject& content) {
    auto buttons = UiLayout::Build(world, content, kButtonRows, ScreenTheme());
    auto& buttonObject = buttons.At("WinsReward");
    // Inactive while its references are filled, because Awake hooks the click through them and
    // Start draws into them.
    buttonObject.SetActive(false);
    auto* menu = buttonObject.AddComponent<GameWinsRewardsButton>();
    menu->button = buttons.Get<ui::Button>("WinsReward");
    menu->rewardPicture = buttons.Get<ui::Image>("WinsRewardPicture");
    menu->amountText = buttons.Get<ui::Label>("WinsRewardAmount");
    menu->slider = buttons.Get<ui::Slider>("WinsRewardSlider");
    menu->winsText = buttons.Get<ui::Label>("WinsRewardWins");
    menu->timeText = buttons.Get<ui::Label>("WinsRewardTime");

    auto layout = UiLayout::Build(world, content, kPanelRows, ScreenTheme());
    auto* object = layout.Find("WinsPanel");
    // Held back for the same reason: Awake needs both buttons and OnEnable looks up the video
    // controller.
    object->SetActive(false);
    auto* view = object->AddComponent<WonsGameRewardView>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("WinsClose")};
    view->collectButton = layout.Get<ui::Button>("WinsCollect");
    view->videoButton = layout.Get<ui::Button>("WinsVideo");
    for (int i = 0; i < 3; ++i) {
        view->pictures[i] = layout.Get<ui::Image>("WinsReward" + std::to_string(i));
        view->amounts[i] = layout.Get<ui::Label>("WinsAmount" + std::to_string(i));
    }
    // The link goes both ways, the button opening the panel and the panel refreshing the button,
    // and is complete before either object turns active.
    view->menuButton = menu;
    menu->panel = view;
    object->SetActive(true);
    buttonObject.SetActive(true);
    return menu;
}
