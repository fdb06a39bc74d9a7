/*
 * Builds one seat's information card and fills it from a player's record. Create lays out the
 * rectangles, keeps references to the parts that change and leaves the card inactive; CreateData
 * then writes nick, level and badge. The avatar isn't set here: the view assigns it when it opens
 * a card, and the view also activates and deactivates the cards. A tap on the card goes back to
 * the view through Close.
 */
#include "table/seats/PlayerInfoGameButton.h"

#include <algorithm>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "table/leave/ViewParts.h"
#include "table/seats/NickText.h"
#include "table/seats/PlayerInfoGameView.h"
#include "table/seats/SeatArt.h"
#include "table/seats/SeatCatalogue.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Vector2;

namespace {

using ViewParts::Rect;

constexpr Vector2 kCardSize{680, 320};
// Levels are held between 0 and this: 1500 shows as 999, and -3 as 0.
constexpr int kMaxShownLevel = 999;

platform::ui::Label& Text(GameObject& parent, const std::string& name, Vector2 position, Vector2 size,
                          float font) {
    auto* label = Rect(parent, name, position, size).AddComponent<platform::ui::Label>();
    label->setFontSize(font);
    label->setRichText(false);  // what a player typed is shown as typed
    label->setWrap(false);
    label->setVerticalAlignment(platform::render::VerticalAlign::Middle);
    return *label;
}

}  // namespace

PlayerInfoGameButton* PlayerInfoGameButton::Create(GameObject& parent, int index, PlayerInfoGameView* view) {
    auto& root = Rect(parent, "PlayerInfoGameButton" + std::to_string(index), {0, 0}, kCardSize);
    auto* card = root.AddComponent<PlayerInfoGameButton>();
    card->index = index;
    card->playerInfoGameView = view;
    auto* back = root.AddComponent<platform::ui::Image>();
    back->sprite = SeatArt::Load(root.world(), "Panel/PlayerInfoCard");
    card->_ClickButton = root.AddComponent<platform::ui::Button>();

    auto* avatar = Rect(root, "AvatarImage", {-200, 0}, {220, 220}).AddComponent<platform::ui::Image>();
    // Not a tap target, so a tap on the picture is left to the card's own button.
    avatar->raycastTarget = false;
    card->_AvatarImage = avatar;
    auto& name = Text(root, "UserName", {110, 90}, {400, 64}, 34);
    name.setBold(true);
    card->_UserName = &name;

    auto* star = Rect(root, "LevelIcon", {-65, 20}, {56, 56}).AddComponent<platform::ui::Image>();
    star->sprite = SeatArt::Load(root.world(), "Icons/star");
    star->raycastTarget = false;
    card->_UserLevel = &Text(root, "UserLevel", {135, 20}, {330, 56}, 36);

    auto& trophy = Rect(root, "TrophyObj", {-45, -80}, {96, 96});
    card->TrophyObj = &trophy;
    auto* badge = trophy.AddComponent<platform::ui::Image>();
    badge->raycastTarget = false;
    card->_TrophyImage = badge;
    auto& tier = Text(trophy, "Tier", {110, 0}, {120, 56}, 40);
    tier.setBold(true);
    card->_Tier = &tier;
    // Needs the trophy image, holder and tier assigned above, as it reaches them through the
    // card's references and skips null ones.
    card->ShowNoBadge();
    root.SetActive(false);
    return card;
}

void PlayerInfoGameButton::Start() {
    if (auto* button = _ClickButton.Get()) button->onClick.Add(this, &PlayerInfoGameButton::Close);
}

// The view has the last word: it ignores a close that comes too soon after an opening.
void PlayerInfoGameButton::Close() {
    platform::engine::Log::Error("Clicou para fechar");
    if (auto* view = playerInfoGameView.Get()) view->ClosePlayer();
}

// Can run again for another player: each field is overwritten, including the gradient and badge,
// so nothing of the previous record stays on show.
void PlayerInfoGameButton::CreateData(const UserData& _userData) {
    userData = _userData;
    auto& catalogue = SeatCatalogue::Of(world());
    if (auto* name = _UserName.Get()) {
        name->setText(NickText::Cut(userData.UserNickName, kNameLength));
        // No stops give a default gradient, which also clears an earlier player's colours.
        // Otherwise only the first and last stops count: one stop gives an even colour, and of
        // three the middle one is dropped.
        auto stops = catalogue.ColorFree(userData.NickColorID);
        name->setGradient(stops.empty()
                              ? platform::render::TextGradient{}
                              : platform::render::TextGradient::Horizontal(stops.front(), stops.back()));
    }
    if (auto* level = _UserLevel.Get())
        level->setText(std::to_string(std::clamp(userData.UserLevel, 0, kMaxShownLevel)));

    auto rank = catalogue.RankingBadge(userData.TrophyPoints);
    auto sprite = rank ? catalogue.BadgeSprite(rank->badge) : nullptr;
    // A rank whose badge has no sprite is treated like no rank, so a tier never stands beside a
    // missing badge.
    if (!rank || !sprite) {
        ShowNoBadge();
        return;
    }
    if (auto* image = _TrophyImage.Get()) image->sprite = sprite;
    if (auto* tier = _Tier.Get()) tier->setText(catalogue.ReturnRoman(rank->subTier));
    // Badge 0 keeps the holder hidden, and with it the tier, which is its child.
    if (auto* holder = TrophyObj.Get()) holder->SetActive(rank->badge > 0);
}

void PlayerInfoGameButton::ShowNoBadge() {
    if (auto* image = _TrophyImage.Get()) image->sprite = SeatCatalogue::Of(world()).BadgeSprite(0);
    if (auto* holder = TrophyObj.Get()) holder->SetActive(false);
    if (auto* tier = _Tier.Get()) tier->setText("");
}

}  // namespace Varnel::Games
