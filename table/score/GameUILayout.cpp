// The score display's object tree: the layout rows and the placeholder art they use.
#include <array>
#include <string>

#include "framework/widgets/UiParts.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/HorizontalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "table/score/GameUI.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Vector2;
using platform::ui::Image;
using platform::ui::Label;
using platform::ui::RectTransform;
using UiParts::FromTop;
using UiParts::Picture;
using UiParts::Text;

namespace {

// One bean for each point of the hand's value, which goes up to 12 in the tests.
constexpr int kBeans = 12;
constexpr int kBullets = 3;
// These pairs follow the team and not the side of the screen: a local player on TEAM_2 sees the
// first panel in red.
const Color kBlueLeft{0.55f, 0.85f, 1.0f}, kBlueRight{0.2f, 0.45f, 1.0f};
const Color kRedLeft{1.0f, 0.7f, 0.55f}, kRedRight{0.95f, 0.25f, 0.2f};

// Builds one score panel with its digits and fly-in. The panel, the label and the fly-in refer to
// one another, so the label must exist before the other two are wired.
PointsPanel* ScorePanel(GameObject& root, platform::assets::SpriteLoader& sprites, const char* name, float x,
                        const char* art) {
    auto* go = FromTop(root, name, x, 95, 250, 130);
    Picture(*go, sprites, art);
    // 65 is half the panel's height of 130, which centres the digits.
    auto* digits = FromTop(*go, "Points", 0, 65, 250, 130);
    auto* panel = go->AddComponent<PointsPanel>();
    panel->_pointsText = Text(*digits, 84, Color::White());
    panel->_pointsText->setText("0");
    // A rise flies in as beans that land on the digits.
    auto* fly = go->AddComponent<MoveTowardGameController>();
    // The fly-in writes to the same label as the panel, so both act on one text.
    fly->_textValue = panel->_pointsText;
    fly->endPos = digits->GetComponent<RectTransform>();
    fly->itemSprite = sprites.Load(ScoreTexts::kBean);
    panel->moveTowards = fly;
    panel->_team1Color = {kBlueLeft, kBlueRight};
    panel->_team2Color = {kRedLeft, kRedRight};
    return panel;
}

BulletPoints* Bullets(GameObject& root, platform::assets::SpriteLoader& sprites, const char* name, float y,
                      float size) {
    // Bullets stand 1.3 sizes apart, so three of them span 3.6 sizes and fit the row's 4. At size
    // 40 their centres are at -52, 0 and 52, in a row 160 wide.
    auto* row = FromTop(root, name, 0, y, size * 4, size);
    auto* bullets = row->AddComponent<BulletPoints>();
    // Despite the field names these go by result: the first is shown for a win of the local team,
    // whichever number it has, and the second for a loss.
    bullets->_team1Sprite = sprites.Load(ScoreTexts::kBulletWin);
    bullets->_team2Sprite = sprites.Load(ScoreTexts::kBulletLoss);
    bullets->_drawSprite = sprites.Load(ScoreTexts::kBulletDraw);
    bullets->_defaulSprite = sprites.Load(ScoreTexts::kBulletEmpty);
    for (int i = 0; i < kBullets; ++i) {
        auto* bullet =
            FromTop(*row, "Bullet", (static_cast<float>(i) - 1) * size * 1.3f, size / 2, size, size);
        // The order of insertion is the index that SetWinner uses, so the leftmost bullet is
        // number 0.
        bullets->_pointsSprites.emplace_back(Picture(*bullet, sprites, ScoreTexts::kBulletEmpty));
    }
    return bullets;
}

}  // namespace

GameUI* GameUI::Build(GameObject& parent) {
    platform::assets::SpriteLoader sprites;
    auto* root = GameObject::Create("GameUI", &parent);
    root->AddComponent<RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* ui = root->AddComponent<GameUI>();
    ui->_canvas = root->AddComponent<platform::ui::CanvasGroup>();

    // The local team's panel on the left, the rivals' on the right.
    ui->_team1Points = ScorePanel(*root, sprites, "LocalPoints", -280, ScoreTexts::kPanelLocal);
    // Constructor remembers these two as the local and the rival panel, so they must be set before
    // it runs.
    ui->_team2Points = ScorePanel(*root, sprites, "RivalPoints", 280, ScoreTexts::kPanelRival);

    // The panels are 250 wide with centres 280 from the middle, which leaves 310 between them for
    // this plate of 190. It is made after them, so their fly-in start is filled in by the loop
    // below.
    auto* hand = FromTop(*root, "TurnPoints", 0, 80, 190, 100);
    // The points a hand was worth fly from its value into the winner's score.
    for (auto* panel : {ui->_team1Points.Get(), ui->_team2Points.Get()})
        panel->towardsRect = hand->GetComponent<RectTransform>();
    Picture(*hand, sprites, ScoreTexts::kPanelHand);
    auto* handText = FromTop(*hand, "Value", 0, 50, 190, 100);
    ui->_turnPointsText = Text(*handText, 64, Color{1, 0.92f, 0.55f});
    ui->_turnPointsText->setText("1");
    // The visible beans line up in the middle of their row.
    auto* beans = FromTop(*root, "Beans", 0, 150, kBeans * 34.0f, 30);
    auto* row = beans->AddComponent<platform::ui::HorizontalLayoutGroup>();
    row->childAlignment = platform::ui::TextAnchor::MiddleCenter;
    // Twelve beans of 30 and eleven gaps of 4 take 404 of the row's 408.
    row->spacing = 4;
    // Without forced expansion a few visible beans stay close together instead of spreading over
    // the whole row.
    row->childForceExpandWidth = false;
    row->childForceExpandHeight = false;
    for (int i = 0; i < kBeans; ++i) {
        auto* bean = FromTop(*beans, "Bean", 0, 15, 30, 30);
        Picture(*bean, sprites, ScoreTexts::kBean);
        // One bean to begin with, matching the text "1" above and the view's initial tento.
        bean->SetActive(i < 1);
        ui->_turnBeansPoints.emplace_back(bean);
    }

    ui->_roundPoints = Bullets(*root, sprites, "RoundPoints", 195, 40);
    // The rows clear each other: the round bullets reach from 175 to 215 and these from 227 to
    // 253.
    ui->_gamePoints = Bullets(*root, sprites, "GamePoints", 240, 26);

    // Under the local team's score: the middle column belongs to the seat across the table.
    auto* clock = FromTop(*root, "GameTimer", -280, 200, 200, 50);
    auto* timer = clock->AddComponent<GameTimerController>();
    timer->_gameTimer = Text(*clock, 38, Color{0.95f, 0.95f, 0.95f});
    timer->_gameTimer->setText("00:00");
    auto* animator = clock->AddComponent<platform::anim::Animator>();
    animator->SetController(platform::assets::ControllerLoader().Load(ScoreTexts::kClockController));
    // The timer sets its Show trigger on this animator, so the controller loaded above is the one
    // that must answer to it.
    timer->anim = animator;
    ui->gameTimerController = timer;

    ui->achievementsController = root->AddComponent<AchievementsController>();

    auto* banner = GameObject::Create("ResultBanner", root);
    banner->AddComponent<RectTransform>()->Configure({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 260},
                                                     {980, 130});
    auto* plate = banner->AddComponent<Image>();
    plate->color = Color{0.05f, 0.05f, 0.08f, 0.72f};
    // The plate lies over the table, so it must not catch the touches meant for what is beneath
    // it.
    plate->raycastTarget = false;
    auto* bannerText = GameObject::Create("Text", banner);
    bannerText->AddComponent<RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    ui->_resultBanner = Text(*bannerText, 58, Color{1, 0.9f, 0.3f});
    // The plate's object is also the parent of the text, so switching it shows or hides both
    // together.
    ui->_resultBannerPanel = banner;
    banner->SetActive(false);
    return ui;
}

}  // namespace Varnel::Games
