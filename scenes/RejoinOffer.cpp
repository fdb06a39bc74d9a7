/*
 * Offers a lost match's seat once per component and carries out the player's answer. Update polls
 * until the lobby, the scene and the message panel are all ready, then the message's callback
 * leads through Answer to Rejoin or to clearing the record. GameRoomManager holds that record, and
 * Rejoin looks it up again because it may have gone while the message was open.
 */
#include "scenes/RejoinOffer.h"

#include <string>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/VNScenes.h"
#include "match/engine/GameRoomManager.h"
#include "match/engine/RejoinInfo.h"
#include "match/net/NetConnection.h"
#include "match/net/NetMatchMaker.h"
#include "platform/engine/Format.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "scenes/ShellTexts.h"

using Varnel::Games::GameRoomManager;

namespace {

void Toast(const std::string& text) {
    if (auto* messages = VNTools::Messages())
        if (auto* toast = messages->toast.Get()) toast->ShowMessage(text);
}

}  // namespace

void RejoinOffer::Constructor(Varnel::BaseNetworking::NetConnection* connection,
                              Varnel::BaseNetworking::NetMatchMaker* matchMaker) {
    connection_ = connection;
    matchMaker_ = matchMaker;
}

// Checked every frame: the connection comes back on its own, and the scene's fade-in closes any
// message that opens before it ends.
void RejoinOffer::Update() {
    if (offered_ || !connection_ || !matchMaker_ || !connection_->InLobby() || matchMaker_->InRoom()) return;
    if (auto* scenes = VNTools::Scene(); !scenes || scenes->Loading) return;
    const auto* info = GameRoomManager::PendingRejoin();
    auto* messages = VNTools::Messages();
    auto* panel = messages ? messages->panel.Get() : nullptr;
    // Returning before offered_ is set means a missing record or panel only delays the offer to a
    // later frame.
    if (!info || !panel) return;
    offered_ = true;
    // The message can outlive this component, so its callback holds a Ref and checks it instead of
    // capturing this.
    platform::engine::Ref<RejoinOffer> self(this);
    panel->ShowResult(std::string(ShellTexts::kRejoinHeader),
                      platform::engine::Format(ShellTexts::kRejoinText, info->RoomName()),
                      [self](int button) {
                          if (auto* offer = self.Get()) offer->Answer(button);
                      });
}

void RejoinOffer::Answer(int button) {
    // The first button is the message's OK.
    if (button == 0) {
        Rejoin();
        return;
    }
    platform::engine::Log::Info("rejoin turned down: the seat stays with the bot");
    GameRoomManager::ClearRejoinInfo();
}

void RejoinOffer::Rejoin() {
    const auto* info = GameRoomManager::PendingRejoin();
    if (!info || !matchMaker_) {
        Toast(std::string(ShellTexts::kRejoinExpired));
        GameRoomManager::ClearRejoinInfo();
        return;
    }
    // Copied because refused may run later and still needs the name after it has cleared the
    // record.
    const std::string name = info->RoomName();
    Toast(GameRoomManager::kRejoiningText + name);
    // Joining makes the app load the match scene, whose room manager finds the record and asks the
    // master for the old seat.
    auto refused = [name](std::int16_t code, const std::string& message) {
        platform::engine::Log::Warning("rejoin of room {} refused: {} {}", name, code, message);
        GameRoomManager::ClearRejoinInfo();
        Toast(GameRoomManager::kRoomNotFoundText + name);
    };
    // A false return means no request went out, so refused is called by hand to clear the record
    // and tell the player.
    if (!matchMaker_->JoinRoom(name, nullptr, refused)) refused(0, "not sent");
}
