// A played card: its flight to the table, then the one effect it earns (a kill, a manilha lead, none).
#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/engine/TurnManager.h"
#include "match/rules/CardExtensions.h"
#include "platform/engine/Log.h"
#include "table/cards/TableCard.h"
#include "table/controls/UIPlayerController.h"
#include "table/leave/PlayerCardView.h"
#include "table/level/LevelVisuals.h"
#include "table/presentation/TurnVisualManager.h"
#include "table/presentation/TurnVisualRules.h"
#include "table/results/PointsExpPanel.h"
#include "table/score/AchievementsController.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Routine;
using platform::engine::WaitUntil;

// ---- played cards

void TurnVisualManager::PlayCard(NetTrucoPlayer* player, int cardIndex, bool covered, int oldBest,
                                 int oldBestPlayer, GameTeam winTeam) {
    // A hand has slots 0 to 2. The test stands here because the routine uses the player without
    // checking it again.
    if (!player || cardIndex < 0 || cardIndex > 2) {
        Log::Error("table: a played card without a seat or with slot {}", cardIndex);
        return;
    }
    StartRoutine(PlayCardRoutine(player, cardIndex, covered, oldBest, oldBestPlayer, winTeam));
}

// Takes the card from the seat, lets the figure make its gesture, asks the rules for an outcome
// and plays the matching animation. After each wait before the animation the card may have gone,
// so it is held by Ref.
Routine TurnVisualManager::PlayCardRoutine(NetTrucoPlayer* player, int cardIndex, bool covered, int oldBest,
                                           int oldBestPlayer, GameTeam winTeam) {
    const int position = PositionOf(player);
    if (position >= 0)
        if (auto* view = playerCardView[static_cast<size_t>(position)]) view->SetUsed(cardIndex, true);
    // The slot is marked as used before any wait, so the seat's state is current even while the
    // gesture is still running.
    auto* card = dynamic_cast<TableCard*>(player->UseCard(cardIndex));
    if (!card) {
        Log::Error("table: seat {} has no card in slot {}",
                   _turnManager ? _turnManager->GetPlayerId(player) : -1, cardIndex);
        co_return;
    }
    platform::engine::Ref<TableCard> ref(card);
    // Copied now, so the rules below judge the card by its weight at the moment it was played.
    const int weight = card->Weight;
    // Playing a card heavier than MAX_NORMAL_WEIGHT costs the local player the achievement for
    // winning without a manilha. Other seats' plays do not touch it.
    if (player == LocalPlayer() && weight > CardExtensions::MAX_NORMAL_WEIGHT && achievementsController)
        achievementsController->winWithoutManilha = false;
    card->SetSortingOrder(kFlyingOrder);
    // Scaled to nothing so that the card is not seen before its own animation begins, after the
    // gesture.
    card->transform().setLocalScale({0, 0, 0});
    card->SetContentVisible(!covered);
    // Listed before the gesture, so that the end of a round finds the card even if it is still on
    // its way, and so that the count given to the rules includes it.
    _tableCards.push_back(ref);

    if (auto* figure = Figure(player)) {
        struct Wait {
            platform::engine::RoutineHandle gesture;
            double until;
            const platform::engine::World* world;
            bool Done() const { return !gesture.IsRunning() || world->clock().timeAsDouble() >= until; }
        };
        // The wait ends with the gesture or after three seconds, whichever is first, so a stuck
        // figure delays the card but does not lose it.
        const Wait wait{figure->StartRoutine(figure->PlayCardAnim()),
                        world().clock().timeAsDouble() + kAnimationWaitSeconds, &world()};
        co_await WaitUntil{[w = &wait] { return w->Done(); }};
        if (wait.gesture.IsRunning()) Log::Error("table: the figure's card gesture did not end; going on");
    }
    if (!ref) co_return;
    if (_cardStartPos) card->AttachTo(_cardStartPos->transform());

    // Stays -1 when no earlier card was best, or when the index does not match a seat. The
    // engine's seat index is turned into a table position here, since the two need not be equal.
    int prevPosition = -1;
    if (_turnManager && oldBestPlayer >= 0 &&
        oldBestPlayer < static_cast<int>(_turnManager->Players().size()))
        prevPosition = PositionOf(_turnManager->Players()[static_cast<size_t>(oldBestPlayer)]);
    TurnVisualRules::PlayInput in;
    in.covered = covered;
    in.weight = weight;
    in.oldBest = oldBest;
    in.prevPosition = prevPosition;
    in.teamSize = _teamMode;
    // Counts the card being played too: the first card on an empty table gives 1, not 0.
    in.tableCards = static_cast<int>(_tableCards.size());
    in.winningTeam = winTeam;
    const auto outcome = TurnVisualRules::ChoosePlayOutcome(in);
    if (outcome.killCredit && _pointsExp && _playerManager) {
        // By seat: bots and signed-out players all share the empty account id.
        const auto& seats = _playerManager->Players();
        const auto at = std::find(seats.begin(), seats.end(), player);
        // The distance from the start of the list is the seat index that the panel expects.
        if (at != seats.end()) _pointsExp->SetKillCard(ExpStatus::kill, static_cast<int>(at - seats.begin()));
    }

    switch (outcome.effect) {
        case TurnVisualRules::Effect::Kill:
            card->SetSortingOrder(kEffectOrder);
            if (_uiController) _uiController->Vibrate();
            co_await card->PlayBestAnim(ClampPosition(position), prevPosition, -1);
            break;
        case TurnVisualRules::Effect::ManilhaLead:
            card->SetSortingOrder(kEffectOrder);
            if (_uiController) _uiController->Vibrate();
            if (_levelVisuals) _levelVisuals->BrokenScreen(player, LocalPlayer());
            // The dealer's position is the one stored by the last deal or recovery. After this
            // wait the card is not touched again, so its Ref needs no further test.
            co_await card->PlayScreenAnim(_dealerPosition, ClampPosition(position), -1);
            if (auto* sound = VNTools::Sound())
                sound->Play(player->Team == LocalTeam() ? Sound::Game_cheer_good_move
                                                        : Sound::Game_cheer_bad_move);
            break;
        case TurnVisualRules::Effect::Plain:
            co_await card->PlayAnim(CardAnimation::PLAY, -1);
            break;
    }
}

}  // namespace Varnel::Games
