// The results screen's object tree: header, trophies, the token tally, four slots and the buttons.
#include <string>
#include <vector>

#include "framework/widgets/UiParts.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "table/results/EndGameView.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::render::TextGradient;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::RectTransform;
using UiParts::FromTop;
using UiParts::Picture;
using UiParts::Text;

namespace {

const Color kGold{1, 0.85f, 0.3f};

// The button is made inactive, so whichever step of the results needs it has to switch it on. The
// caption is a child of the button, placed at half its height, 60 of 120, and so follows the
// button when that is hidden or moved.
platform::ui::Button* MakeButton(GameObject& root, platform::assets::SpriteLoader& sprites, const char* name,
                                 float x, float y, const char* art, const char* caption) {
    auto* go = FromTop(root, name, x, y, 300, 120);
    auto* image = Picture(*go, sprites, art, true);
    auto* button = go->AddComponent<platform::ui::Button>();
    button->targetGraphic = image;
    auto* text = FromTop(*go, "Text", 0, 60, 300, 120);
    Text(*text, 44, Color::White(), caption);
    go->SetActive(false);
    return button;
}

// How far each slot column lies from the middle. Slots are 460 wide, so at -250 and 250 they cover
// -480 to -20 and 20 to 480: a gap of 40 between them, inside the content's width of 1080. Slot
// and LayOutSlots both place by this value.
constexpr float kSlotColumn = 250;

// The index decides place, art and team: even goes left and odd right, 0 and 1 take the upper row,
// 2 and 3 the lower. Index 3 lands at x 250, y 1160 with the rivals' art. The team set here is
// just a starting value, since a local player on TEAM_2 has slots 0 and 1 carry that team.
EndSlotButton* Slot(GameObject& root, platform::assets::SpriteLoader& sprites, int index) {
    const float x = index % 2 == 0 ? -kSlotColumn : kSlotColumn;
    const float y = index < 2 ? 760.0f : 1160.0f;
    auto* go = FromTop(root, "Slot", x, y, 460, 360);
    Picture(*go, sprites, index < 2 ? "Results/SlotLocal" : "Results/SlotRival");
    auto* slot = go->AddComponent<EndSlotButton>();
    slot->_team = index < 2 ? GameTeam::TEAM_1 : GameTeam::TEAM_2;

    slot->_PlayerImage = Picture(*FromTop(*go, "Player", -120, 140, 180, 180), sprites, "");
    auto* mvp = FromTop(*go, "Mvp", 170, 40, 110, 60);
    Picture(*mvp, sprites, "Results/Mvp");
    mvp->SetActive(false);
    slot->mvpObject = mvp;

    slot->_UserName = Text(*FromTop(*go, "Name", 0, 270, 440, 50), 34, Color::White());
    auto* tier = FromTop(*go, "TierBadges", 110, 120, 120, 120);
    // Badge and tier number hang under one object, so a single switch can show or hide both.
    slot->_objTierBadges = tier;
    slot->_UserBadgeImage = Picture(*tier, sprites, "Results/Badges/badge_0");
    slot->_PlayerTier = Text(*FromTop(*tier, "Tier", 0, 110, 120, 40), 28, kGold);

    auto* cls = FromTop(*go, "Class", 0, 320, 440, 50);
    slot->_objClass = cls;
    slot->_PlayerClassImage = Picture(*FromTop(*cls, "ClassImage", -190, 25, 50, 50), sprites, "");
    slot->_PlayerRanking = Text(*FromTop(*cls, "Level", -130, 25, 60, 50), 30, kGold);
    auto* bar = FromTop(*cls, "Bar", 60, 25, 300, 34);
    Picture(*bar, sprites, "Results/BarBack");
    auto* fill = FromTop(*bar, "Fill", 0, 17, 300, 34);
    // Replaces the placement FromTop gave: the fill now stretches with the bar and has its pivot
    // on the left edge.
    fill->GetComponent<RectTransform>()->Configure({0, 0}, {1, 1}, {0, 0.5f}, {}, {});
    Picture(*fill, sprites, "Results/BarFill");
    auto* sliderWidget = bar->AddComponent<platform::ui::Slider>();
    sliderWidget->fillRect = fill->GetComponent<RectTransform>();
    // The bar only displays experience, so the player must not be able to drag it.
    sliderWidget->setInteractable(false);
    auto* anim = bar->AddComponent<SliderAnimVN>();
    anim->_Slider = sliderWidget;
    slot->slider = anim;
    slot->_PlayerExperience = Text(*FromTop(*bar, "Label", 0, 17, 300, 34), 24, Color::White());

    auto* won = FromTop(*go, "ExpWon", 120, 200, 200, 50);
    slot->_PlayerExpWonObj = won;
    slot->_PlayerExpWon = Text(*won, 40, Color{0.6f, 0.9f, 1.0f});
    return slot;
}

}  // namespace

// Takes teamsSlots two at a time, which relies on Build adding the local pair first and the rivals
// second. Slots must be filled before the call, since an unfilled one is passed over. With slot 2
// filled and slot 3 not, the second row has one entry, which moves to x 0; with both filled they
// go to -250 and 250.
void EndGameView::LayOutSlots() {
    for (std::size_t row = 0; row * 2 < teamsSlots.size(); ++row) {
        std::vector<EndSlotButton*> shown;
        for (std::size_t i = row * 2; i < row * 2 + 2 && i < teamsSlots.size(); ++i)
            if (auto* slot = teamsSlots[i].Get(); slot && slot->filled) shown.push_back(slot);
        for (std::size_t k = 0; k < shown.size(); ++k) {
            auto* rect = shown[k]->GetComponent<RectTransform>();
            if (!rect) continue;
            const float x = shown.size() == 1 ? 0 : (k == 0 ? -kSlotColumn : kSlotColumn);
            // Only x changes, so each row keeps the height that Slot gave it.
            rect->setAnchoredPosition({x, rect->anchoredPosition().y});
        }
    }
}

// Builds the tree from the top down and hands each part to the view's fields as it is made. The
// objects belong to the scene under `parent`, so the returned pointer is not an owner and dies
// with them.
EndGameView* EndGameView::Build(GameObject& parent) {
    platform::assets::SpriteLoader sprites;
    auto* root = GameObject::Create("EndGameView", &parent);
    // Made inactive so the screen wakes with its parts in place.
    root->SetActive(false);
    root->AddComponent<RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    Picture(*root, sprites, "Results/Background", true);
    auto* view = root->AddComponent<EndGameView>();
    view->_canvas = root->AddComponent<platform::ui::CanvasGroup>();
    view->endGameColors = {TextGradient::Horizontal(Color{1, 0.55f, 0.5f}, Color{0.8f, 0.15f, 0.15f}),
                           TextGradient::Horizontal(Color{1, 0.95f, 0.5f}, Color{1, 0.65f, 0.1f})};

    // All parts but the background hang from this block. Its y of 960 is half its height of 1920,
    // so the y values below count from the block's top edge.
    auto* content = FromTop(*root, "Content", 0, 960, 1080, 1920);
    auto* animator = content->AddComponent<platform::anim::Animator>();
    animator->SetController(platform::assets::ControllerLoader().Load(ResultsTexts::kScreenController));
    view->animator = animator;

    view->_HeaderText = Text(*FromTop(*content, "Header", 0, 200, 900, 160), 120, Color::White());

    auto* trophies = FromTop(*content, "Trophies", 0, 380, 500, 130);
    auto* headerAnim = trophies->AddComponent<platform::anim::Animator>();
    headerAnim->SetController(
        platform::assets::ControllerLoader().Load(ResultsTexts::kTrophyHeaderController));
    view->TrophyHeaderAnimator = headerAnim;
    auto* trophyImage = FromTop(*trophies, "TrophyImage", -120, 65, 110, 110);
    Picture(*trophyImage, sprites, "Results/Trophy");
    trophyImage->SetActive(false);
    view->trophyImage = trophyImage;
    view->_HeaderPointsText = Text(*FromTop(*trophies, "Points", 60, 65, 220, 110), 84, kGold);
    auto* strikes = FromTop(*content, "Strikes", 0, 480, 500, 70);
    Picture(*FromTop(*strikes, "Flame", -150, 35, 60, 60), sprites, "Results/Streak");
    view->_HeaderPointsStrikeText =
        Text(*FromTop(*strikes, "Bonus", 40, 35, 320, 70), 50, Color{1, 0.6f, 0.2f});
    // Stays hidden unless the win streak pays a bonus of at least 1.
    strikes->SetActive(false);
    view->trophyStrikes = strikes;

    // The token tally sits under the trophies, hidden until the continue step.
    auto* tally = FromTop(*content, "Tokens", 0, 1470, 900, 160);
    auto* tokens = tally->AddComponent<EndGameTokenController>();
    Picture(*FromTop(*tally, "TokenIcon", -330, 50, 70, 70), sprites, "Results/Token");
    tokens->_tokensText = Text(*FromTop(*tally, "Tokens", -220, 50, 140, 70), 48, kGold);
    auto* total = FromTop(*tally, "Total", 250, 50, 220, 80);
    tokens->_tokensTotalText = Text(*total, 56, Color::White(), "0");
    auto* bonus = FromTop(*tally, "Bonus", -100, 125, 300, 60);
    Picture(*FromTop(*bonus, "DoubleIcon", -110, 30, 50, 50), sprites, "Results/TokenDouble");
    tokens->_tokensBonusText = Text(*FromTop(*bonus, "Value", 30, 30, 200, 60), 40, Color{0.7f, 1, 0.6f});
    tokens->bonusPanel = bonus;
    // PointsUp serves both counters: one instance has the bonus text, the other the total. The
    // controller tells them apart only by the field each is stored in.
    auto* down = bonus->AddComponent<PointsUp>();
    down->_text = tokens->_tokensBonusText;
    tokens->_pointsDecreasing = down;
    auto* up = total->AddComponent<PointsUp>();
    up->_text = tokens->_tokensTotalText;
    tokens->_pointsIncreasing = up;
    auto* toward = tally->AddComponent<MoveTowardController>();
    toward->endPos = total->GetComponent<RectTransform>();
    toward->_textValue = tokens->_tokensTotalText;
    toward->itemSprite = sprites.Load("Results/Token");
    tokens->towardController = toward;
    tally->SetActive(false);
    view->endGameTokenController = tokens;

    // The order matters: LayOutSlots pairs the slots by position, and 0 and 1 are the local
    // team's.
    for (int i = 0; i < 4; ++i) view->teamsSlots.emplace_back(Slot(*content, sprites, i));

    // Continue covers x -150 to 150, Leave -350 to -50 and Retry 50 to 350, all at the same
    // height. Continue overlaps the other two, so it has to be hidden before they appear.
    view->_ContinueButton =
        MakeButton(*content, sprites, "Continue", 0, 1700, "Results/ButtonGreen", "Continuar");
    view->_LeaveButton = MakeButton(*content, sprites, "Leave", -200, 1700, "Results/ButtonRed", "Sair");
    view->_RetryGame =
        MakeButton(*content, sprites, "Retry", 200, 1700, "Results/ButtonGreen", "Jogar de novo");

    // Activation comes after the last assignment, because waking the view earlier would let it
    // meet empty references.
    root->SetActive(true);
    view->JustHideCanvas();
    return view;
}

}  // namespace Varnel::Games
