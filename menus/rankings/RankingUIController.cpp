/*
 * Builds the ranking screen from layout tables, fills its rows from the board's update events and,
 * where allowed, writes the player's own entry on opening. Start subscribes to the period's event
 * and switches the board off. An opening asks for a new read; the first one also starts the
 * routine that makes the rows and then enables the board. From there an entry runs from
 * UpdateScoreDisplay through UpdateInfo to RankingRowView::Make, which bounds its values, and on
 * to TopScoreButton::Show, which puts them on the widgets. Closing switches the board off and
 * keeps the rows.
 */
#include "menus/rankings/RankingUIController.h"

#include <algorithm>
#include <limits>

#include "framework/hub/VNTools.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/rankings/RankingTexts.h"
#include "platform/backend/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/World.h"
#include "platform/render/RichText.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/CatalogueEnums.h"
#include "playerdata/records/RecordWriter.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"
#include "progression/menu/IProfileView.h"
#include "table/seats/NickText.h"
#include "table/seats/SeatCatalogue.h"

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;
namespace T = RankingTexts;

namespace {

// Rows are 60 high and 63 apart, a gap of 3; twenty take 1260, so the list that starts at 150 ends
// at 1410, above the pinned row's group at 1440.
constexpr float kRowWidth = 1000, kRowHeight = 60, kRowStep = 63;

const UiRow kScreenRows[] = {
    {"Ranking", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"RankingBack", K::Image, "Ranking", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"RankingTitle", K::Label, "Ranking", A::Top, 0, 40, 900, 100, "title", T::kTitle},
    {"RankingList", K::Group, "Ranking", A::Top, 0, 150, kRowWidth, kRowStep * 20, "group"},
    {"RankingFailed", K::Label, "Ranking", A::Top, 0, 600, 900, 120, "text", T::kReadFailed},
    {"RankingPinned", K::Group, "Ranking", A::Top, 0, 1440, kRowWidth, 90, "group"},
    {"RankingClose", K::Button, "Ranking", A::Bottom, 0, 40, 500, 110, "button.red", T::kClose},
};

// RankPlace and RankMedal share one spot because a row shows a number or a medal; RankBalloon is
// an empty group that only marks where the profile balloon hangs.
const UiRow kRowRows[] = {
    {"RankRow", K::Button, "", A::Stretch, 0, 0, 0, 0, "panel"},
    {"RankPlace", K::Label, "RankRow", A::TopLeft, 10, 0, 90, kRowHeight, "text"},
    {"RankMedal", K::Image, "RankRow", A::TopLeft, 30, 5, 50, 50, "icon"},
    {"RankAvatar", K::Image, "RankRow", A::TopLeft, 110, 5, 50, 50, "icon"},
    {"RankBadge", K::Image, "RankRow", A::TopLeft, 175, 5, 50, 50, "icon"},
    {"RankTier", K::Label, "RankRow", A::TopLeft, 225, 0, 60, kRowHeight, "text.small"},
    {"RankNick", K::Label, "RankRow", A::TopLeft, 290, 0, 480, kRowHeight, "text"},
    {"RankScore", K::Label, "RankRow", A::TopLeft, 780, 0, 200, kRowHeight, "text"},
    {"RankBalloon", K::Group, "RankRow", A::TopLeft, 600, 0, 10, 10, "group"},
};

constexpr Color kGold = Color::FromRgb(0xF2C230), kSilver = Color::FromRgb(0xC0C6CC),
                kBronze = Color::FromRgb(0xC77B30), kYou = Color::FromRgb(0x2F6FB5);

// The range is checked on the 64-bit value before narrowing; cast first, 4294967301 would pass as
// 5.
int Bounded(std::int64_t id, std::int64_t last) {
    return id < 0 || id > last ? 0 : static_cast<int>(id);
}

std::vector<Color> Gradient(World& world, int colour, bool premium) {
    auto& catalogue = Varnel::Games::SeatCatalogue::Of(world);
    return premium ? catalogue.ColorPremium(colour) : catalogue.ColorFree(colour);
}

}  // namespace

// The position counts from 0: 1 gives the silver medal and no text, 3 gives "4". The caller passes
// maxRows + 1 for a player outside the list, so 21 with 20 rows gives ">20"; that test comes
// first, as 21 would otherwise read "22".
RankingRowView RankingRowView::Make(const UserScore& entry, int position, int maxRows, bool own) {
    RankingRowView row;
    row.own = own;
    row.medal = position >= 0 && position < 3;
    if (position > maxRows)
        row.place = ">" + std::to_string(maxRows);
    else if (position > 2)
        row.place = std::to_string(position + 1);
    else
        row.medalIndex = std::max(position, 0);
    // Cut before escaping, since a cut through escaped text could split an escape; escaping keeps
    // a nick's tags from acting as formatting.
    row.nick =
        entry.Nickname.empty()
            ? std::string(T::kNoNick)
            : platform::render::EscapeRichText(Varnel::Games::NickText::Cut(entry.Nickname, kShownNick));
    // A score below 0 reads as 0. There is no upper cap here, unlike badgePoints: 50000 is written
    // in full but counts as 10000 for the badge.
    row.score = std::to_string(std::max<std::int64_t>(entry.Score, 0));
    row.avatarId = Bounded(entry.AvatarID, std::numeric_limits<std::int16_t>::max());
    row.nickColorId = Bounded(entry.NickColorID, static_cast<std::int64_t>(GradientName::Purple));
    row.premium = entry.Subscriber == 1;
    row.badgePoints = static_cast<int>(std::clamp<std::int64_t>(entry.Score, 0, kBadgeCap));
    return row;
}

// Wires the tap once, and only if _ClickButton is set by then, which is why MakeRow fills the
// fields before waking the row.
void TopScoreButton::Start() {
    if (auto* button = _ClickButton.Get(); button && !wired_) {
        click_ = button->onClick.Add([this] { ClickButton(); });
        wired_ = true;
    }
}

// The handler holds this row's address, so it must leave the button's event before the row goes.
void TopScoreButton::OnDestroy() {
    if (auto* button = _ClickButton.Get(); button && wired_) button->onClick.Remove(click_);
    wired_ = false;
}

// Rows are reused for other entries, so the place text is set even when empty, or an old number
// would stay behind under a medal.
void TopScoreButton::Show(const RankingRowView& row, const std::array<Color, 3>& medals, Color background) {
    own = row.own;
    if (auto* medal = positionImage.Get()) {
        medal->gameObject().SetActive(row.medal);
        // medalIndex is -1 without a medal; cast to size_t that would index far past the three
        // colours.
        if (row.medalIndex >= 0) medal->color = medals[static_cast<size_t>(row.medalIndex)];
    }
    if (auto* place = positionText.Get()) place->setText(row.place);
    if (auto* nick = nickNameText.Get()) {
        nick->setText(row.nick);
        // Only the first and last colours are used. With no stops the default gradient replaces
        // what an earlier entry left, and front() and back() are not called on an empty vector.
        const auto stops = Gradient(world(), row.nickColorId, row.premium);
        nick->setGradient(stops.empty()
                              ? platform::render::TextGradient{}
                              : platform::render::TextGradient::Horizontal(stops.front(), stops.back()));
    }
    if (auto* points = trophyPoints.Get()) points->setText(row.score);
    if (auto* avatar = avatarImage.Get())
        if (auto sprite = Varnel::Games::SeatCatalogue::Of(world()).AvatarSprite(row.avatarId))
            avatar->sprite = sprite;
    UpdateBadgeImage(row.badgePoints);
    if (auto* image = imageButton.Get()) image->color = background;
}

// Badge and tier show together or not at all: no rank for the points, or badge 0, hides both.
void TopScoreButton::UpdateBadgeImage(int points) {
    auto& catalogue = Varnel::Games::SeatCatalogue::Of(world());
    const auto rank = catalogue.RankingBadge(std::clamp(points, 0, RankingRowView::kBadgeCap));
    const bool shown = rank && rank->badge > 0;
    if (auto* badge = badgeImage.Get()) {
        badge->sprite = catalogue.BadgeSprite(shown ? rank->badge : 0);
        badge->gameObject().SetActive(shown);
    }
    if (auto* tier = tierLevelText.Get()) {
        tier->setText(shown ? catalogue.ReturnRoman(rank->subTier) : std::string());
        tier->gameObject().SetActive(shown);
    }
}

void TopScoreButton::ClickButton() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    if (own) {
        VNMessages::ShowToast(std::string(T::kThisIsYou));
        return;
    }
    // The profile's balloon closes itself on a second call for the same row.
    auto* anchor = rectBalloon.Get();
    if (auto* profile = VNTools::Get<IProfileView>(); profile && anchor && !accountUid.empty())
        profile->OpenBalloon(accountUid, *anchor);
}

std::span<const UiRow> RankingUIController::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> RankingUIController::RowRows() {
    return kRowRows;
}

// Takes the account from the loaded profile, else from the backend's sign-in. Empty means nobody
// is known; callers test for it, so that an entry without an account is not taken for the
// player's.
std::string RankingUIController::SignedInAccount() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    if (user && !user->AccountUid.empty()) return user->AccountUid;
    auto* world = World::Current();
    auto* backend = world ? world->FindService<platform::backend::Backend>() : nullptr;
    auto current = backend ? backend->auth().CurrentUser() : nullptr;
    return current ? current->Uid() : std::string();
}

UserScore RankingUIController::OwnEntry() {
    UserScore entry;
    entry.AccountUid = SignedInAccount();
    auto* profile = VNTools::Profile();
    if (auto* user = profile ? profile->User() : nullptr) {
        entry.AvatarID = static_cast<std::int64_t>(user->AvatarID);
        entry.Nickname = user->NickName;
        entry.NickColorID = user->NickColorID;
        entry.Subscriber = user->PremiumTier;
        entry.Score = user->TrophyRoadData.Points;
    }
    return entry;
}

void RankingUIController::AddOwnScore() {
    auto* controller = leaderboard.Get();
    if (!controller) return;
    auto* backend = world().FindService<platform::backend::Backend>();
    if (!backend || !backend->auth().CurrentUser()) return;
    // A preference that was not stored reads as 0, so nothing is written until it is set.
    if (world().prefs().GetInt(RecordWriter::kCanSaveData, 0) == 0) return;
    auto entry = OwnEntry();
    // The database files an entry only under the account signed in.
    if (entry.AccountUid != backend->auth().CurrentUser()->Uid()) return;
    controller->AddScore(entry, period);
}

// The sign of y picks the place: 0 or more is a distance down the list, so row 3 at 189 sits at
// -189; a negative value means the pinned group, where -15 centres a row of 60 in its 90. Returns
// null without a container.
TopScoreButton* RankingUIController::MakeRow(const char* name, float y) {
    auto& world = gameObject().world();
    auto* parent = y < 0 ? pinnedContainer.Get() : ScoreContainer.Get();
    if (!parent) return nullptr;
    auto* object = world.CreateGameObject(name, parent);
    object->SetActive(false);
    auto* rt = object->AddComponent<ui::RectTransform>();
    rt->Configure({0, 1}, {0, 1}, {0, 1}, {0, y < 0 ? -15.f : -y}, {kRowWidth, kRowHeight});
    auto layout = UiLayout::Build(world, *object, kRowRows, ScreenTheme());
    auto* row = object->AddComponent<TopScoreButton>();
    row->imageButton = layout.Get<ui::Image>("RankRow");
    row->_ClickButton = layout.Get<ui::Button>("RankRow");
    row->positionText = layout.Get<ui::Label>("RankPlace");
    row->positionImage = layout.Get<ui::Image>("RankMedal");
    row->avatarImage = layout.Get<ui::Image>("RankAvatar");
    row->badgeImage = layout.Get<ui::Image>("RankBadge");
    row->tierLevelText = layout.Get<ui::Label>("RankTier");
    row->nickNameText = layout.Get<ui::Label>("RankNick");
    row->trophyPoints = layout.Get<ui::Label>("RankScore");
    row->rectBalloon = layout.Find("RankBalloon");
    // Woken with its fields set, so its tap is wired.
    object->SetActive(true);
    // Hidden again until UpdateScoreDisplay has an entry for it.
    object->SetActive(false);
    return row;
}

void RankingUIController::Start() {
    if (auto* controller = leaderboard.Get()) {
        // The event is looked up by period here and again in OnDestroy, so period must stay the
        // same in between or the handler would not be removed.
        updated_ = controller->TopScoresUpdated(period).Add(
            [this](const TopScoreArgs& a) { UpdateScoreDisplay(a); });
        subscribed_ = true;
        controller->setEnabled(false);
    }
}

void RankingUIController::OnDestroy() {
    if (auto* controller = leaderboard.Get(); controller && subscribed_)
        controller->TopScoresUpdated(period).Remove(updated_);
    subscribed_ = false;
    BaseView::OnDestroy();
}

void RankingUIController::CheckObjects() {
    if (objectsInitiated) return;
    // Set before the routine starts, so another opening while rows are still being made does not
    // start a second one.
    objectsInitiated = true;
    StartRoutine(CreateTopScoreRows());
}

// Makes one list row a frame to spread the cost of building. The board starts only if the screen
// is still shown at the end; if it was shut meanwhile, the next opening enables it.
platform::engine::Routine RankingUIController::CreateTopScoreRows() {
    if (!topScoreButtonPlayer) topScoreButtonPlayer = MakeRow("Top Score Player", -1);
    for (int i = 0; i < MaxRetrievableScores; ++i) {
        auto name = "Top Score Record " + std::to_string(i);
        scoreObjects.emplace_back(MakeRow(name.c_str(), static_cast<float>(i) * kRowStep));
        co_await platform::engine::NextFrame{};
    }
    if (auto* controller = leaderboard.Get(); controller && shown()) controller->setEnabled(true);
}

// Mirrors the player's entry in the pinned row and hides the rows left over. With four entries and
// the player fourth, rows 0 to 3 show, the pinned row reads "4" too and rows 4 to 19 are hidden.
void RankingUIController::UpdateScoreDisplay(const TopScoreArgs& data) {
    auto* controller = leaderboard.Get();
    const auto* list = data.Of(controller ? controller->rankingSelected() : RankingSelected::None);
    // Used when there is no list; static, so the reference below stays valid and neither case
    // copies a vector.
    static const std::vector<UserScore> none;
    const auto& scores = list ? *list : none;
    const auto me = SignedInAccount();
    bool listed = false;
    // Rows may be fewer than entries, so the smaller size bounds the index.
    const size_t shown = std::min(scores.size(), scoreObjects.size());
    for (size_t i = 0; i < shown; ++i) {
        auto* row = scoreObjects[i].Get();
        if (!row) continue;
        row->gameObject().SetActive(true);
        if (!me.empty() && scores[i].AccountUid == me && !listed) {
            if (auto* pinned = topScoreButtonPlayer.Get())
                UpdateInfo(*pinned, scores[i], static_cast<int>(i));
            listed = true;
        }
        UpdateInfo(*row, scores[i], static_cast<int>(i));
    }
    if (!listed)
        if (auto* pinned = topScoreButtonPlayer.Get()) {
            auto entry = OwnEntry();
            // Outside the list the player's trophies are not shown: the row reads ">20" and "0".
            entry.Score = 0;
            UpdateInfo(*pinned, entry, MaxRetrievableScores + 1);
        }
    if (auto* pinned = topScoreButtonPlayer.Get()) pinned->gameObject().SetActive(true);
    for (size_t i = scores.size(); i < scoreObjects.size(); ++i)
        if (auto* row = scoreObjects[i].Get()) row->gameObject().SetActive(false);
    if (auto* failed = failedText.Get()) failed->SetActive(controller && controller->readFailed());
}

// Keeps the account for a later tap and works out own from it, which picks the background and how
// ClickButton answers. An empty account does not count as own.
void RankingUIController::UpdateInfo(TopScoreButton& row, const UserScore& entry, int position) {
    const bool own = !entry.AccountUid.empty() && entry.AccountUid == SignedInAccount();
    row.accountUid = entry.AccountUid;
    row.facebookID = entry.FacebookID;
    row.Show(RankingRowView::Make(entry, position, MaxRetrievableScores, own), spriteTrophies,
             own ? spriteYou : spriteFriends);
}

void RankingUIController::CheckOpenPanel() {
    if (auto* top = VNTools::Get<IMainTopView>())
        top->ShowPanel(std::string(T::kTitle), HeaderAlign::Center, false);
    if (auto* failed = failedText.Get()) failed->SetActive(false);
    // The own entry is sent before the read is asked for, so that the list can include it.
    AddOwnScore();
    if (auto* controller = leaderboard.Get()) {
        controller->UpdatePath(RankingPath(period), period);
        controller->SetScoresToRetrieve(MaxRetrievableScores);
        // Every opening reads the period afresh, so a changed score shows.
        controller->ReadAfresh();
        controller->readyToInitialize = true;
        // False on the first opening, as CheckObjects below sets it; calling that earlier would
        // run the board before it has rows. CreateTopScoreRows enables it then instead.
        if (objectsInitiated) controller->setEnabled(true);
    }
    CheckObjects();
}

void RankingUIController::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
    // The live query stops while the screen is shut.
    if (auto* controller = leaderboard.Get()) controller->setEnabled(false);
}

// The object is inactive while it is wired, so that Awake, which calls Init, and Start find the
// fields set. Without an open button the screen is opened by calling Show.
RankingUIController* RankingUIController::Build(World& world, GameObject& content, ui::Button* open) {
    auto layout = UiLayout::Build(world, content, kScreenRows, ScreenTheme());
    auto* object = layout.Find("Ranking");
    object->SetActive(false);
    auto* controller = object->AddComponent<LeaderboardController>();
    auto* view = object->AddComponent<RankingUIController>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("RankingClose")};
    if (open) view->_OpenButtons = {open};
    view->ScoreContainer = layout.Find("RankingList");
    view->pinnedContainer = layout.Find("RankingPinned");
    view->failedText = layout.Find("RankingFailed");
    view->leaderboard = controller;
    view->spriteFriends = UiLayout::StyleOf(ScreenTheme(), "panel").fill;
    view->spriteYou = kYou;
    view->spriteTrophies = {kGold, kSilver, kBronze};
    layout.At("RankingFailed").SetActive(false);
    object->SetActive(true);
    return view;
}
