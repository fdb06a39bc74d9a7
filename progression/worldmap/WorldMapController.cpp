/*
 * Shows the level path from the player's records and keeps it current. A refresh first lets
 * WorldMapProgress move the stored levels on, then reads the statuses back to colour the buttons,
 * place the marker and scroll the path. Between refreshes a button counts its cooldown down by
 * itself and returns to the records when the time is up. Taps are handed to the LevelSettings
 * panel. Without a signed-in user the map stays as it was.
 */
#include "progression/worldmap/WorldMapController.h"

#include <algorithm>
#include <cmath>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "framework/time/TimersController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/VNRewards.h"
#include "progression/worldmap/LevelSettings.h"
#include "progression/worldmap/WorldMapProgress.h"
#include "progression/worldmap/WorldMapTexts.h"

using platform::engine::WaitForSeconds;
using S = LevelStatus;

// --- MapLevelButton ---

void MapLevelButton::Start() {
    // The handler captures this, so its token is kept for OnDestroy to take it off before the
    // component is gone.
    if (auto* b = _ClickButton.Get()) click_ = b->onClick.Add([this] { OnClick(); });
}

void MapLevelButton::OnDestroy() {
    if (auto* b = _ClickButton.Get()) b->onClick.Remove(click_);
}

void MapLevelButton::OnClick() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
    if (auto* panel = levelSettings.Get()) panel->OpenLevel(levelSelected, levelStatus, this);
}

// The check may move the stored level on, so status and time are read after it. The outcome sets
// the two flags Update looks at: a running clock gives timeChecked alone, a finished level sets
// both and so stops the countdown, and other outcomes clear both.
void MapLevelButton::CheckPuzzleTime() {
    auto* map = worldMap.Get();
    auto* rewards = map ? map->Rewards() : nullptr;
    if (!rewards || !rewards->profile().User()) return;
    worldmap::WorldMapProgress progress(*rewards);
    const worldmap::PuzzleCheck check = progress.CheckPuzzleTime(levelSelected);
    levelStatus = progress.Status(levelSelected);
    timerLeft = static_cast<float>(progress.TimerLeft(levelSelected));
    auto* text = _PuzzleTimeText.Get();
    using A = worldmap::PuzzleCheck::Action;
    if (check.action == A::allCompleted) {
        timeChecked = true;
        gameCompleted = true;
        if (text) text->setText(WorldMapTexts::kCompleted);
        return;
    }
    gameCompleted = false;
    if (check.action == A::clockRuns) {
        timeChecked = true;
        return;
    }
    timeChecked = false;
    if (text) text->setText("");
    // A panel showing this level follows its new state.
    auto* panel = levelSettings.Get();
    auto* canvas = panel ? panel->Canvas() : nullptr;
    if (panel && canvas && canvas->alpha >= 1 && panel->levelSelected == levelSelected && !panel->castleEvent)
        panel->OpenLevel(levelSelected, levelStatus, this);
}

void MapLevelButton::Update() {
    if (!timeChecked || gameCompleted) return;
    if (timerLeft <= 0) {
        // Cleared before the check, which returns early when no user is signed in; left set, it
        // would bring the check back on each frame. If the record still has time to run, the check
        // sets it to true again.
        timeChecked = false;
        CheckPuzzleTime();
        return;
    }
    timerLeft -= world().clock().deltaTime();
    if (auto* text = _PuzzleTimeText.Get()) text->setText(TimersController::ConvertTime(timerLeft));
}

void MapLevelButton::RunDots() {
    if (!gameObject().activeInHierarchy()) return;
    if (dots_) StopRoutine(dots_);
    dots_ = StartRoutine(Dots());
}

// Moves one lit dot along the path. previous starts at the last dot, so with three dots the first
// step clears dot 2 and lights dot 0, the next clears 0 and lights 1. The colours are read once,
// so a change to clrDots shows from the next run.
platform::engine::Routine MapLevelButton::Dots() {
    auto* map = worldMap.Get();
    const auto idle = map ? map->clrDots[0] : platform::engine::Color::White();
    const auto lit = map ? map->clrDots[1] : platform::engine::Color::White();
    std::size_t current = 0;
    std::size_t previous = imgDots.empty() ? 0 : imgDots.size() - 1;
    while (true) {
        co_await WaitForSeconds{kDotSeconds};
        if (!imgDots.empty()) {
            // Idle goes first: with a single dot both indexes are 0, and the other order would
            // leave it unlit.
            if (auto* dot = imgDots[previous].Get()) dot->color = idle;
            if (auto* dot = imgDots[current].Get()) dot->color = lit;
            previous = current;
            current = (current + 1) % imgDots.size();
        }
        // Tested after the wait, so it sees the status the refresh has settled on. A level in
        // another status gets one step and then has its dots set to idle, which clears a path no
        // longer in use.
        if (levelStatus != S::canUnlock && levelStatus != S::available) {
            for (auto& ref : imgDots)
                if (auto* dot = ref.Get()) dot->color = idle;
            break;
        }
    }
    // With the handle emptied, dotsRunning() reports false and the next RunDots has nothing to
    // stop.
    dots_ = {};
}

// --- WorldMapController ---

void WorldMapController::Awake() {
    VNTools::Register<worldmap::IWorldMapController>(this);
}

void WorldMapController::Start() {
    Init();
    CheckWorldMap();
}

void WorldMapController::OnDestroy() {
    VNTools::Unregister<worldmap::IWorldMapController>(this);
    BaseView::OnDestroy();
}

void WorldMapController::CheckOpenPanel() {
    // The currencies stay in sight: the map's levels are bought with them.
    if (auto* top = VNTools::Get<IMainTopView>())
        top->ShowPanel(WorldMapTexts::kTitle, HeaderAlign::Center, true);
    // Cooldowns may have run out while the panel was closed, so the map is read again on opening.
    CheckWorldMap();
}

void WorldMapController::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
}

RewardService* WorldMapController::Rewards() const {
    return rewardService ? rewardService : VNRewards::Service();
}

platform::engine::Color WorldMapController::SpriteColor(worldmap::MapSprite sprite) const {
    switch (sprite) {
        case worldmap::MapSprite::golden:
            return sprGolden;
        case worldmap::MapSprite::green:
            return sprGreen;
        case worldmap::MapSprite::purple:
            return sprPurple;
        case worldmap::MapSprite::grey:
            break;
    }
    return sprGray;
}

MapLevelButton* WorldMapController::ButtonOf(LevelSelected level) const {
    for (const auto* list : {&mapLevelButton, &puzlleLevelButton})
        for (auto& ref : *list)
            if (auto* b = ref.Get(); b && b->levelSelected == level) return b;
    return nullptr;
}

void WorldMapController::CheckWorldMap() {
    auto* rewards = Rewards();
    // Before sign-in there are no records to show.
    if (!rewards || !rewards->profile().User()) return;
    worldmap::WorldMapProgress progress(*rewards);
    // Opens level1 and moves cooldowns and owned pieces on, in one update.
    progress.CheckWorldMap();
    auto paint = [this](MapLevelButton& button, worldmap::MapSprite sprite) {
        if (auto* b = button._ClickButton.Get())
            if (auto* image = b->gameObject().GetComponent<platform::ui::Image>())
                image->color = SpriteColor(sprite);
    };
    std::vector<float> buttonX;
    int count = 0;
    MapLevelButton* current = nullptr;
    for (std::size_t i = 0; i < mapLevelButton.size(); ++i) {
        auto* button = mapLevelButton[i].Get();
        if (!button) continue;
        // Worked out again from the stored statuses, since the list progress.CheckWorldMap returns
        // is taken before its cooldown checks. WorldMapProgress gives level 1 index 0, so i agrees
        // with it when slot 0 holds level 1, slot 1 level 2 and so on.
        const auto state = worldmap::TrophyButton(
            button->levelSelected, progress.Status(button->levelSelected), static_cast<int>(i));
        button->levelStatus = state.status;
        paint(*button, state.sprite);
        if (state.marker) current = button;
        if (state.counted) ++count;
        auto* rt = button->gameObject().GetComponent<platform::ui::RectTransform>();
        buttonX.push_back(rt ? rt->anchoredPosition().x : 0.f);
        button->RunDots();
        button->CheckPuzzleTime();
    }
    for (auto& ref : puzlleLevelButton) {
        auto* button = ref.Get();
        if (!button) continue;
        button->levelStatus = progress.Status(button->levelSelected);
        paint(*button, worldmap::PuzzleButtonSprite(button->levelStatus));
        button->CheckPuzzleTime();
    }
    // Without a current level the marker stays put. Otherwise 130 is added to the button's y: a
    // button at (400, 50) puts the marker at (400, 180).
    if (auto* marker = levelMapObj.Get(); marker && current) {
        auto* from = current->gameObject().GetComponent<platform::ui::RectTransform>();
        if (auto* rt = marker->GetComponent<platform::ui::RectTransform>(); rt && from)
            rt->setAnchoredPosition(from->anchoredPosition() + platform::engine::Vector2{0, 130});
    }
    if (auto* content = contentMapScroll.Get()) {
        auto p = content->anchoredPosition();
        content->setAnchoredPosition({worldmap::MapScrollX(buttonX, count), p.y});
    }
}
