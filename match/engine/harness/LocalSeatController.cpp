/*
 * Forwards the local seat's cards and requests to the decider that shares the seat's array
 * position. SetPlayer picks that decider, so it must follow Setup; while none is picked, requests
 * are dropped and their callbacks are never called.
 */
#include "match/engine/harness/LocalSeatController.h"

namespace Varnel::Games::harness {

void LocalSeatController::SetPlayer(NetTrucoPlayer* player) {
    player_ = player;
    // Cleared first, so a player not found among the seats leaves no decider instead of the
    // previous seat's.
    decider_ = nullptr;
    for (size_t i = 0; i < seats_.size(); ++i)
        if (seats_[i] == player) decider_ = deciders_[i];
    if (decider_) decider_->SetPlayer(player);
}

void LocalSeatController::OnReceiveCard(int index, CardData card) {
    if (decider_) decider_->OnReceiveCard(index, card);
}

void LocalSeatController::OnUseCard(int index) {
    if (decider_) decider_->OnUseCard(index);
}

void LocalSeatController::MoveRequested(MoveInfo info, std::function<void(MoveAnswer)> callback) {
    if (decider_) decider_->MoveRequested(info, std::move(callback));
}

void LocalSeatController::TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback) {
    if (decider_) decider_->TrucoRequested(info, std::move(callback));
}

void LocalSeatController::MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback) {
    if (decider_) decider_->MatchPointRequested(info, std::move(callback));
}

void LocalSeatController::ClearRequests() {
    if (decider_) decider_->ClearRequests();
}

}  // namespace Varnel::Games::harness
