/*
 * Builds the achievements screen from tables of rows and fills its cells from the player's records
 * and the catalogue. Build creates the screen and its menu button, while the cells are made on the
 * first opening; each opening returns the cells in use to the pool and deals them out again. A tap
 * goes from the cell to the view, which either claims through the reward service or shows a
 * description. After a claim the cell and the alarm are worked out again from the records, so
 * neither keeps a tally of its own.
 */
#include "progression/achievements/AchievementsView.h"

#include <fmt/format.h>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyRoadRules.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = AchievementTexts;
namespace ui = platform::ui;

namespace {

// Build looks up the group, the list and the close button by these names, so a renamed row needs
// its lookup changed too. Each parent stands above its children.
const UiRow kScreenRows[] = {
    {"Achievements", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"AchievementsBack", K::Image, "Achievements", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"AchievementsTitle", K::Label, "Achievements", A::Top, 0, 40, 900, 100, "title", T::kTitle},
    {"AchievementsList", K::Group, "Achievements", A::Top, 0, 130, 1050, 1440, "group"},
    {"AchievementsClose", K::Button, "Achievements", A::Bottom, 0, 40, 500, 110, "button.red", T::kClose},
};

// A table of its own, so that the opening button and its alarm do not sit under the Achievements
// group, which Build switches off while it wires the view.
const UiRow kButtonRows[] = {
    {"OpenAchievements", K::Button, "", A::TopLeft, 395, 120, 290, 95, "button.blue", T::kTitle},
    {"AchievementsAlarm", K::Image, "OpenAchievements", A::TopLeft, 300, -10, 50, 50, "button.red"},
    {"AchievementsAlarmCount", K::Label, "AchievementsAlarm", A::Stretch, 0, 0, 0, 0, "text.small"},
};

// One cell, 340 x 150; three to a row, nine rows above the close button.
constexpr float kCellWidth = 340, kCellHeight = 150, kSpacing = 10;
// Three cells and two gaps take 3 * 340 + 2 * 10 = 1040 of the list's 1050 width; nine rows take 9
// * 150 + 8 * 10 = 1430 of its 1440 height. That leaves room for 27 listed cells, and a tenth row
// would run past the list.
constexpr int kColumns = 3;

// BuildPool finds its parts by these names. The reward picture and amount are children of the
// balloon, so switching the balloon off hides both.
const UiRow kCellRows[] = {
    {"AchvButton", K::Button, "", A::Stretch, 0, 0, 0, 0, "panel"},
    {"AchvPicture", K::Image, "AchvButton", A::TopLeft, 10, 8, 76, 76, "icon"},
    {"AchvName", K::Label, "AchvButton", A::TopLeft, 92, 4, 240, 80, "text.small"},
    {"AchvSlider", K::Slider, "AchvButton", A::TopLeft, 10, 94, 200, 40, "bar.fill"},
    {"AchvAmount", K::Label, "AchvSlider", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"AchvBalloon", K::Image, "AchvButton", A::TopLeft, 218, 88, 114, 54, "toast"},
    {"AchvRewardPicture", K::Image, "AchvBalloon", A::TopLeft, 4, 9, 36, 36, "icon"},
    {"AchvRewardAmount", K::Label, "AchvBalloon", A::TopLeft, 40, 4, 74, 46, "text.small"},
};

// Can be null, so callers check the result before reading definitions from it.
const Catalogue* Definitions() {
    return TrophyRoadView::Definitions();
}

// An avatar reward is looked up by its id, because the item kind alone does not tell which avatar
// is meant.
std::string RewardPicture(const Catalogue& catalogue, const AchievementRules::Reward& reward) {
    if (reward.item == Itens::avatarImage)
        return catalogue.avatarImages.GetValue(static_cast<AvatarImages>(reward.id)).Sprite;
    // Coins take their icon from the trophy road rules and never reach the catalogue's item table.
    if (reward.item == Itens::coins) return TrophyRoadRules::ItemIcon(reward.item);
    return catalogue.itens.GetValue(reward.item).Sprite;
}

}  // namespace

std::span<const UiRow> AchievementsView::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> AchievementsView::CellRows() {
    return kCellRows;
}

// The button must be assigned before the cell wakes: with none here no tap is wired, and nothing
// tries again later.
void AchievementButton::Awake() {
    if (auto* b = button.Get()) click_ = b->onClick.Add([this] { ClickButton(); });
}

// The listener captures this cell, so it has to come off the button before the cell is gone.
void AchievementButton::OnDestroy() {
    if (auto* b = button.Get()) b->onClick.Remove(click_);
}

// Redraws the whole cell for one achievement. A missing user counts as zero progress and a missing
// catalogue gives the placeholder definition, so the cell can be drawn without either. Since
// pooled cells change achievement between openings, whatever depends on the value has to be set
// here again.
void AchievementButton::ConstructCell(AchievementsEnum value, AchievementsView& owner) {
    achievement = value;
    view = &owner;
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    const Catalogue* catalogue = Definitions();
    const AchievementStruct def =
        catalogue ? catalogue->achievementServices.GetValue(value) : AchievementStruct::Placeholder();
    const AchievementsData progress = user ? user->GetAchievement(value) : AchievementsData{value, 0, 0, 0};
    cell = AchievementRules::GetCell(progress, def);
    // A separate copy, so ClickButton can clear it without touching the computed cell.
    canCollect = cell.canCollect;
    TrophyRoadView::SetPicture(picture.Get(), cell.picture, "Icons/gift");
    if (auto* t = nameText.Get()) t->setText(def.Name);
    if (auto* t = AmountText.Get()) t->setText(cell.text);
    if (auto* s = slider.Get()) {
        s->setMaxValue(static_cast<float>(cell.max));
        s->SetValueWithoutNotify(static_cast<float>(cell.value));
    }
    if (auto* b = BalloonReward.Get()) b->SetActive(cell.balloon);
    if (catalogue)
        TrophyRoadView::SetPicture(rewardPicture.Get(), RewardPicture(*catalogue, cell.reward),
                                   TrophyRoadRules::ItemIcon(cell.reward.item));
    if (auto* t = rewardAmountText.Get()) {
        t->setText(std::to_string(cell.reward.amount));
        t->gameObject().SetActive(cell.showAmount);
    }
    // Comes after SetPicture, because SetUnlock tints the picture only when it has a sprite.
    SetUnlock(cell.coloured);
    // An unlisted achievement is filled in but switched off. It stays in objItens, and
    // CheckOpenPanel reads the active flag to decide whether the cell takes a slot.
    gameObject().SetActive(AchievementRules::Listed(value, def));
}

// The button's own colour is stored on the first call, before any grey is written over it, so a
// cell reused for a reached achievement can get it back.
void AchievementButton::SetUnlock(bool on) {
    const auto grey = platform::engine::Color::FromRgb(0x6E6E6E);
    if (auto* p = picture.Get(); p && p->sprite) p->color = on ? platform::engine::Color::White() : grey;
    if (auto* b = button.Get())
        if (auto* image = b->gameObject().GetComponent<ui::Image>()) {
            // The theme's fill is the coloured look; a cell never reached draws grey.
            if (!baseColour_) baseColour_ = image->color;
            image->color = on ? *baseColour_ : grey;
        }
}

void AchievementButton::ClickButton() {
    if (!view) return;
    if (canCollect) {
        // Cleared before the claim, so another tap cannot claim on the same drawing of the cell.
        // When the cell is rebuilt and a further tier is waiting, ConstructCell sets it again.
        canCollect = false;
        view->Claim(*this);
    } else {
        view->ShowDescription(*this);
    }
}

void AchievementsView::Awake() {
    Init();
}

// The alarm sits on the menu button, so it is counted before the screen is first opened.
void AchievementsView::Start() {
    CheckNotification();
}

// Counts from the records and not from the cells, so it works before the pool exists. Without a
// user or a catalogue the count is 0.
void AchievementsView::CheckNotification() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    const Catalogue* catalogue = Definitions();
    const int count = user && catalogue ? AchievementRules::CountAlarm(*user, *catalogue) : 0;
    if (auto* alarm = alarmView.Get()) alarm->SetAlarm(count);
}

// Inactive cells are passed over because unlisted achievements also sit in objItens.
int AchievementsView::GetMaxValue(AchievementsEnum value) const {
    for (auto* cell : objItens)
        if (cell && cell->achievement == value && cell->gameObject().activeSelf()) return cell->cell.max;
    return 0;
}

// A refusal returns false after redrawing the cell. Both other results return true, but only a
// claim that paid goes on to the reward panel.
bool AchievementsView::Claim(AchievementButton& cell) {
    auto* rewards = VNRewards::Service();
    if (!rewards) {
        platform::engine::Log::Error("achievements: no reward service; {} not claimed",
                                     EnumKey(cell.achievement));
        return false;
    }
    const auto result = AchievementRules::Claim(*rewards, cell.achievement);
    if (result == AchievementRules::ClaimResult::refused) {
        // The refusal means the cell was out of step with the records, so it is drawn from them
        // again.
        cell.ConstructCell(cell.achievement, *this);
        return false;
    }
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    // A row that pays none counts the claim without a panel to show.
    if (result == AchievementRules::ClaimResult::claimed) {
        // The rewards are cleared here only when no panel is registered to present them.
        if (auto* panel = VNTools::Get<IRewardsPanel>())
            panel->OnOpen(std::string(T::kTitle), false, HeaderAlign::Center, false);
        else
            rewards->ClearRewards();
    }
    // Moves the cell on to its next tier: a collectable cell may then read "0/50". The alarm is
    // recounted afterwards because the claim changed the records it counts.
    cell.ConstructCell(cell.achievement, *this);
    CheckNotification();
    return true;
}

// The description is a format string that receives the cell's current maximum: "Play {} games"
// with a maximum of 50 reads "Play 50 games". A text without a placeholder comes out unchanged.
void AchievementsView::ShowDescription(const AchievementButton& cell) {
    const Catalogue* catalogue = Definitions();
    if (!catalogue) return;
    const std::string desc = catalogue->achievementServices.GetValue(cell.achievement).Desc;
    std::string text;
    try {
        // The pattern is known only at run time, so fmt::runtime is needed to pass it without the
        // compile-time check.
        text = fmt::format(fmt::runtime(desc), GetMaxValue(cell.achievement));
    } catch (const fmt::format_error&) {
        // A catalogue text with a broken format shows as written.
        text = desc;
    }
    auto* messages = VNTools::Messages();
    if (auto* panel = messages ? messages->panel.Get() : nullptr)
        panel->ShowResult(std::string(T::kHeader), text);
}

// Makes every cell once, GetAmount() of them. Without a content object it returns before
// achievementsInit is set, so the next opening tries again.
void AchievementsView::BuildPool() {
    auto* parent = content.Get();
    if (!parent) return;
    auto& world = gameObject().world();
    for (int i = 0; i < GetAmount(); ++i) {
        auto* object = world.CreateGameObject("AchievementCell", parent);
        // Switched off before the component is added, so that Awake waits until the button and the
        // other fields are assigned.
        object->SetActive(false);
        auto* rt = object->AddComponent<ui::RectTransform>();
        // Anchored at the parent's top left corner, which is why Place moves lower rows by a
        // negative y.
        rt->Configure({0, 1}, {0, 1}, {0, 1}, {}, {kCellWidth, kCellHeight});
        auto layout = UiLayout::Build(world, *object, kCellRows, ScreenTheme());
        auto* cell = object->AddComponent<AchievementButton>();
        cell->button = layout.Get<ui::Button>("AchvButton");
        cell->nameText = layout.Get<ui::Label>("AchvName");
        cell->AmountText = layout.Get<ui::Label>("AchvAmount");
        cell->picture = layout.Get<ui::Image>("AchvPicture");
        cell->slider = layout.Get<ui::Slider>("AchvSlider");
        cell->BalloonReward = layout.Find("AchvBalloon");
        cell->rewardPicture = layout.Get<ui::Image>("AchvRewardPicture");
        cell->rewardAmountText = layout.Get<ui::Label>("AchvRewardAmount");
        cell->view = this;
        // Woken with its fields set, so its tap is wired; kept inactive in the pool.
        object->SetActive(true);
        object->SetActive(false);
        pool.push_back(cell);
    }
    achievementsInit = true;
}

// Slots fill from left to right, then downwards. Slot 4 is column 1 of row 1, so it lands at x =
// 350 and y = -160.
void AchievementsView::Place(AchievementButton& cell, int slot) {
    if (auto* rt = cell.gameObject().GetComponent<ui::RectTransform>())
        rt->setAnchoredPosition(
            {(slot % kColumns) * (kCellWidth + kSpacing), -(slot / kColumns) * (kCellHeight + kSpacing)});
    cell.gameObject().transform().setLocalScale({1, 1, 1});
}

void AchievementsView::CheckOpenPanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(titleHeader, headerAlign, showCurrencies);
    if (!achievementsInit) BuildPool();
    // Every cell back to the pool, then one per value 1..30 in order.
    for (auto* cell : objItens) {
        // The last cell returned is the first one taken, so on the second opening value 1 gets the
        // cell that showed value 30. No code may rely on a cell keeping its achievement.
        cell->gameObject().SetActive(false);
        pool.push_back(cell);
    }
    objItens.clear();
    int slot = 0;
    // Starts at 1, so with 31 cells one always stays in the pool. The check for an empty pool also
    // ends the loop at once when BuildPool found no content object.
    for (int value = 1; value < GetAmount() && !pool.empty(); ++value) {
        auto* cell = pool.back();
        pool.pop_back();
        // The number is what is left in the pool, not the achievement's value: the first cell
        // taken from 31 becomes "Achievement30".
        cell->gameObject().setName("Achievement" + std::to_string(pool.size()));
        cell->gameObject().SetActive(true);
        objItens.push_back(cell);
        cell->ConstructCell(static_cast<AchievementsEnum>(value), *this);
        // Only listed cells use up a slot, so hidden achievements leave no gaps in the grid.
        if (cell->gameObject().activeSelf()) Place(*cell, slot++);
    }
}

void AchievementsView::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
    CheckNotification();
}

AchievementsView* AchievementsView::Build(World& world, GameObject& content) {
    auto buttons = UiLayout::Build(world, content, kButtonRows, ScreenTheme());
    auto layout = UiLayout::Build(world, content, kScreenRows, ScreenTheme());
    auto* object = layout.Find("Achievements");
    // The group is inactive while the view's canvas, buttons and content are assigned; switching
    // it on at the end lets Awake, and the Init it calls, find them in place.
    object->SetActive(false);
    auto* view = object->AddComponent<AchievementsView>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("AchievementsClose")};
    view->_OpenButtons = {buttons.Get<ui::Button>("OpenAchievements")};
    view->content = layout.Find("AchievementsList");
    auto* alarm = buttons.At("AchievementsAlarm").AddComponent<AlarmView>();
    alarm->_amount = buttons.Get<ui::Label>("AchievementsAlarmCount");
    view->alarmView = alarm;
    object->SetActive(true);
    return view;
}
