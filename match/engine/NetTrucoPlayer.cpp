/*
 * Runs one seat of the match: its cards, its figure, the questions put to it, and its voices and
 * signals. A question is stored on the asking side, sent by RPC to the seat's owner, handed to the
 * controller there, and its answer returns by RPC to the master, which resolves the stored
 * request. Each RPC handler checks the sender first: questions must come from the master, answers
 * from the actor recorded when asking, and signals, voices and timer segments from the seat's
 * current owner.
 */
#include "match/engine/NetTrucoPlayer.h"

#include <algorithm>

#include "match/engine/BotController.h"
#include "match/engine/IMatchTable.h"
#include "match/engine/IPlayerController.h"
#include "match/engine/ISeatFigure.h"
#include "match/engine/MatchAuthority.h"
#include "match/engine/MatchRandom.h"
#include "match/engine/MatchWireTypes.h"
#include "match/engine/PlayerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"

namespace Varnel::Games {

using platform::engine::Log;
using Varnel::BaseNetworking::NetRoom;
using Varnel::BaseNetworking::RpcTarget;

void NetTrucoPlayer::Awake() {
    // The RPCs registered below carry custom payloads such as MoveInfo, so their wire types are
    // registered first. The RPC names must match the strings used when sending.
    RegisterMatchWireTypes();
    fakeBotID = -1;
    RegisterRpc("RPC_MoveRequested", &NetTrucoPlayer::RPC_MoveRequested);
    RegisterRpc("RPC_MoveResponded", &NetTrucoPlayer::RPC_MoveResponded);
    RegisterRpc("RPC_TrucoRequested", &NetTrucoPlayer::RPC_TrucoRequested);
    RegisterRpc("RPC_TrucoResponded", &NetTrucoPlayer::RPC_TrucoResponded);
    RegisterRpc("RPC_MatchPointRequested", &NetTrucoPlayer::RPC_MatchPointRequested);
    RegisterRpc("RPC_MatchPointResponded", &NetTrucoPlayer::RPC_MatchPointResponded);
    RegisterRpc("RPC_SendStickerSignal", &NetTrucoPlayer::RPC_SendStickerSignal);
    RegisterRpc("RPC_PlayVoice", &NetTrucoPlayer::RPC_PlayVoice);
    RegisterRpc("RPC_PlayVoiceRequested", &NetTrucoPlayer::RPC_PlayVoiceRequested);
    RegisterRpc("RPC_SetGomus", &NetTrucoPlayer::RPC_SetGomus);
}

int NetTrucoPlayer::CharacterIndex() const {
    return _character ? _character->Index() : -1;
}

// Null is allowed and leaves the seat without a controller; the methods that use it test for that.
void NetTrucoPlayer::SetController(IPlayerController* controller) {
    _controller = controller;
    if (_controller) _controller->SetPlayer(this);
}

// An empty slot counts as missing, so this holds from the third card dealt until UseCard marks one
// as used.
bool NetTrucoPlayer::HaveAllCards() const {
    return std::all_of(_cards.begin(), _cards.end(), [](auto& c) { return c && !c->Used; });
}

bool NetTrucoPlayer::IsLocalSeat() const {
    return _players && _players->LocalPlayer() == this;
}

int NetTrucoPlayer::DecidingActor() const {
    return OwnerActor();
}

// The owner is read when the message arrives, so a line sent just before the seat changed hands is
// judged against the new owner.
bool NetTrucoPlayer::FromSeat(const NetMessageInfo& info) const {
    return MatchAuthority::IsFrom(info, DecidingActor());
}

// Actor 0 means that no player owns the seat, and the master decides for it. With owner 3, client
// 3 alone decides, even when another client is master.
bool NetTrucoPlayer::DecidesHere() const {
    const int actor = DecidingActor();
    return actor == 0 ? NetRoom::IsMasterClient() : actor == NetRoom::LocalActor();
}

// The identity follows fakeBotID, with 110 standing in for the unset -1. Once PossesCharacter has
// seen a real player, the bot data built last is returned unchanged.
UserData NetTrucoPlayer::GetRandomFakeBot() {
    if (valueReceived) return userDataBot;
    int id = fakeBotID == -1 ? 110 : fakeBotID;
    auto* table = _players ? _players->Table() : nullptr;
    userData = UserData("", "", id, table ? table->CharacterName(id) : std::string(), 0, 1, 1, 1, id, 1, 1, 0,
                        0, 0, true);
    userDataBot = userData;
    return userDataBot;
}

// Chooses the seat's identity in rising priority: the bot profile, then the owner's published
// data, then the remembered player. The first real player is remembered in userDataAux, and later
// calls show that same profile marked as a bot.
void NetTrucoPlayer::PossesCharacter(ISeatFigure* figure) {
    UserData candidate = GetRandomFakeBot();
    if (fakeBotID < 0) candidate = UserData::Bot();
    // Data still holds the previous identity here, so a seat already turned into a bot does not
    // take up the owner's published data.
    if (int owner = OwnerActor(); owner != 0 && !Data.IsBot) {
        if (auto published = NetRoom::PlayerData(owner)) candidate = *published;
    }
    Data = candidate;
    if (valueReceived) {
        userDataAux.IsBot = true;
        Data = userDataAux;
    }
    _character = figure;
    if (!Data.IsBot) {
        valueReceived = true;
        userDataAux = Data;
    }
    if (_character) _character->Init(Data);
    // Questions still open when the figure is set get their default answers, so the match does not
    // wait on whoever held the seat before.
    if (NetRoom::IsMasterClient()) TryRespondPendingRequests();
}

void NetTrucoPlayer::TryRespondPendingRequests() {
    if (_moveRequest) _moveRequest->AutoRespond();
    if (_matchRequest) _matchRequest->AutoRespond();
    if (_trucoRequest) _trucoRequest->AutoRespond();
}

// Expects slot 2 to be filled last: that card triggers the achievement check, which needs the
// whole hand. A recovered hand is skipped, since dealing it again must not award anything twice.
void NetTrucoPlayer::AddCardObject(int index, CardObject* obj, bool fromRecovery) {
    if (index < 0 || index > 2) {
        Log::Error("card slot {} out of range", index);
        return;
    }
    _cards[static_cast<size_t>(index)] = obj;
    if (obj && IsOwner() && _controller) _controller->OnReceiveCard(index, obj->Data);
    if (index == 2 && !fromRecovery && IsLocalSeat()) CheckAchievements();
}

// Returns null for a bad index or an empty slot. With an empty slot the figure's turn still ends
// and the timer segments are still sent.
CardObject* NetTrucoPlayer::UseCard(int index) {
    if (index < 0 || index > 2) return nullptr;
    if (IsOwner() && _controller) _controller->OnUseCard(index);
    auto* card = _cards[static_cast<size_t>(index)].Get();
    if (card) card->Used = true;
    if (_character) _character->EndTurn();
    // Sent after EndTurn, so the count published is the one the figure holds once its turn is
    // over.
    SendGominhos();
    return card;
}

void NetTrucoPlayer::DisposeCards() {
    for (auto& c : _cards) c.Reset();
}

// Three manilhas also award the achievement for two. Example: two manilhas of weights 14 and 13
// beside a plain card raise TwoManilhas and CubAndHeart. Empty slots are skipped, so a hand with
// no cards would count as one without a manilha.
void NetTrucoPlayer::CheckAchievements() {
    int manilhas = 0;
    bool clubs = false, hearts = false;
    for (auto& c : _cards) {
        if (!c) continue;
        if (c->IsManilha) ++manilhas;
        clubs = clubs || c->Weight == 14;
        hearts = hearts || c->Weight == 13;
    }
    if (manilhas == 3) {
        OnAchievement.Invoke(TrincaOfManilhas);
        OnAchievement.Invoke(TwoManilhas);
    } else if (manilhas == 2) {
        OnAchievement.Invoke(TwoManilhas);
    }
    if (clubs && hearts) OnAchievement.Invoke(CubAndHeart);
    if (manilhas == 0) OnHandWithoutManilha.Invoke();
}

// --- the request road ---

void NetTrucoPlayer::MoveRequested(std::shared_ptr<MoveRequest> request) {
    // Stored before sending, because RPC_MoveResponded refuses an answer while no request is held.
    _moveRequest = std::move(request);
    // Fixed at the time of asking: if the seat changes hands before the reply, the new owner
    // cannot answer a question it was not sent.
    _moveActor = DecidingActor();
    RPCToOwner("RPC_MoveRequested", _moveRequest->Info());
}

void NetTrucoPlayer::TrucoRequested(std::shared_ptr<TrucoRequest> request) {
    // Truco questions keep their own pointer and actor, so one can be open while a move request is
    // still waiting.
    _trucoRequest = std::move(request);
    _trucoActor = DecidingActor();
    RPCToOwner("RPC_TrucoRequested", _trucoRequest->Info());
}

// The parameter type is qualified because inside the class the plain name means this method.
void NetTrucoPlayer::MatchPointRequest(std::shared_ptr<Varnel::Games::MatchPointRequest> request) {
    _matchRequest = std::move(request);
    _matchActor = DecidingActor();
    RPCToOwner("RPC_MatchPointRequested", _matchRequest->Info());
}

// Clears the controller's side alone; the requests stored in this seat stay as they are.
void NetTrucoPlayer::ClearRequests() {
    if (_controller) _controller->ClearRequests();
}

void NetTrucoPlayer::RPC_MoveRequested(MoveInfo info, NetMessageInfo msg) {
    if (!MatchAuthority::IsFromMaster(msg)) {
        Log::Warning("move request for seat {} dropped: not sent by the master", name());
        return;
    }
    // Without a controller no answer is sent from here, and the request stays open until something
    // else resolves it.
    if (!_controller) return;
    // The callback captures this seat, so the controller must not call it after the seat is
    // destroyed.
    _controller->MoveRequested(
        info, [this](MoveAnswer answer) { RPC("RPC_MoveResponded", RpcTarget::MasterClient, answer); });
}

void NetTrucoPlayer::RPC_TrucoRequested(TrucoInfo info, NetMessageInfo msg) {
    if (!MatchAuthority::IsFromMaster(msg)) {
        Log::Warning("truco request for seat {} dropped: not sent by the master", name());
        return;
    }
    if (!_controller) return;
    _controller->TrucoRequested(info, [this](TrucoAnswerId answer) {
        // Travels as a plain integer, which is why the receiver converts it back with a range
        // check.
        RPC("RPC_TrucoResponded", RpcTarget::MasterClient, static_cast<std::int32_t>(answer));
    });
}

void NetTrucoPlayer::RPC_MatchPointRequested(Varnel::Games::MatchPointInfo info, NetMessageInfo msg) {
    if (!MatchAuthority::IsFromMaster(msg)) {
        Log::Warning("match-point request for seat {} dropped: not sent by the master", name());
        return;
    }
    if (!_controller) return;
    _controller->MatchPointRequested(
        info, [this](bool accept) { RPC("RPC_MatchPointResponded", RpcTarget::MasterClient, accept); });
}

void NetTrucoPlayer::RPC_MoveResponded(MoveAnswer answer, NetMessageInfo msg) {
    if (!NetRoom::IsMasterClient() || !_moveRequest || !_moveRequest->keepWaiting()) {
        Log::Warning("move answer for seat {} dropped: no move request is pending", name());
        return;
    }
    if (!MatchAuthority::IsFrom(msg, _moveActor)) {
        Log::Warning("move answer for seat {} dropped: actor {} is not the one asked", name(),
                     msg.SenderActor);
        return;
    }
    if (answer.Id == MoveAnswerId::GIVE_UP) PlayVoice(VoiceClip::Decline, 0);
    // Taken out of the member before Respond, so that if the answer leads straight to a new
    // question for this seat, that new request is not cleared.
    auto request = std::move(_moveRequest);
    _moveRequest.reset();
    request->Respond(answer);
}

void NetTrucoPlayer::RPC_TrucoResponded(std::int32_t answer, NetMessageInfo msg) {
    if (!NetRoom::IsMasterClient() || !_trucoRequest || !_trucoRequest->keepWaiting()) {
        Log::Warning("truco answer for seat {} dropped: no truco request is pending", name());
        return;
    }
    if (!MatchAuthority::IsFrom(msg, _trucoActor)) {
        Log::Warning("truco answer for seat {} dropped: actor {} is not the one asked", name(),
                     msg.SenderActor);
        return;
    }
    // A number outside the enum still ends the wait, with the request's default answer, instead of
    // leaving the table waiting.
    auto id = platform::engine::EnumFromInt<TrucoAnswerId>(answer);
    if (!id) {
        Log::Warning("truco answer {} for seat {} is no answer: taken as the default", answer, name());
        _trucoRequest->AutoRespond();
        return;
    }
    // The request stays stored after its answer; a second answer is stopped by the keepWaiting
    // test above.
    _trucoRequest->Respond(*id);
}

void NetTrucoPlayer::RPC_MatchPointResponded(bool accept, NetMessageInfo msg) {
    if (!NetRoom::IsMasterClient() || !_matchRequest || !_matchRequest->keepWaiting()) {
        Log::Warning("match-point answer for seat {} dropped: no request is pending", name());
        return;
    }
    if (!MatchAuthority::IsFrom(msg, _matchActor)) {
        Log::Warning("match-point answer for seat {} dropped: actor {} is not the one asked", name(),
                     msg.SenderActor);
        return;
    }
    auto request = std::move(_matchRequest);
    _matchRequest.reset();
    request->Respond(accept);
}

// --- signals, voices and timer segments ---

void NetTrucoPlayer::SendStickerSignal(StickersSignal signal) {
    RPC("RPC_SendStickerSignal", RpcTarget::All, signal);
}

void NetTrucoPlayer::RPC_SendStickerSignal(StickersSignal signal, NetMessageInfo msg) {
    if (!FromSeat(msg)) {
        Log::Warning("signal for seat {} dropped: sent by actor {}", name(), msg.SenderActor);
        return;
    }
    auto* local = _players ? _players->LocalPlayer() : nullptr;
    bool show = false;
    // Teammates see the signal, and the sender sees it too if it is a team sticker. Rivals, the
    // sender of any other sticker, and a client without a local seat fall to the branch below,
    // which needs a sticker meant for all.
    if (local && Team == local->Team && (IsForTeamSticker(signal) || local != this)) {
        SendedSignal = true;
        show = true;
    } else {
        show = IsForAllSticker(signal);
    }
    if (show && _character) _character->SendStickerSignal(signal);
}

// A bot may use any line, a player just the available ones: with four lines of which 0 and 3 are
// available, the draw is between those two. Returns 0 when there is no table or nothing to choose
// from.
int NetTrucoPlayer::GetRandomVoice(VoiceClip clip) {
    auto* table = _players ? _players->Table() : nullptr;
    if (!table) return 0;
    int n = table->GetVoiceAmount(TruqueiroEquiped(), clip);
    std::vector<int> available;
    for (int i = 0; i < n; ++i)
        if (Data.IsBot || table->IsVoiceAvailable(TruqueiroEquiped(), clip, i)) available.push_back(i);
    if (available.empty()) return 0;
    auto& random = world().Service<MatchRandom>().Cosmetic;
    return available[static_cast<size_t>(random.Range(0, static_cast<int>(available.size())))];
}

void NetTrucoPlayer::PlayVoice(VoiceClip clip, int index) {
    // A seat speaks only from the client that decides for it, the one every client accepts its lines
    // from. The master's lines for a player's seat (its truco call, its answer, its give-up) are said
    // by that player's client, which also picks the line from the player's own voices.
    if (!DecidesHere()) {
        if (NetRoom::IsMasterClient())
            RPCToOwner("RPC_PlayVoiceRequested", clip, static_cast<std::int32_t>(index));
        return;
    }
    // Drawn once by the sender and sent along, so that all clients speak the same line.
    int randomIndex = GetRandomVoice(clip);
    auto* table = _players ? _players->Table() : nullptr;
    if (!table || index < 0 || index >= table->GetVoiceAmount(VoiceId(), clip)) return;
    RPC("RPC_PlayVoice", RpcTarget::All, clip, static_cast<std::int32_t>(index),
        static_cast<std::int32_t>(randomIndex));
}

void NetTrucoPlayer::RPC_PlayVoiceRequested(VoiceClip clip, std::int32_t index, NetMessageInfo msg) {
    if (!MatchAuthority::IsFromMaster(msg)) {
        Log::Warning("voice request for seat {} dropped: not sent by the master", name());
        return;
    }
    // The seat changed hands on the way: its new decider was not asked.
    if (!DecidesHere()) return;
    // DecidesHere has just held, so PlayVoice goes straight to sending and cannot pass the request
    // on again.
    PlayVoice(clip, index);
}

// The kind decides who hears what: Team lines reach the speaker's team, Rival lines reach
// everyone, and other kinds up to 9 use the random line in place of the index. Higher kinds stay
// silent but still reach the bots.
void NetTrucoPlayer::RPC_PlayVoice(VoiceClip clip, std::int32_t index, std::int32_t randomIndex,
                                   NetMessageInfo msg) {
    if (!FromSeat(msg)) {
        Log::Warning("voice line for seat {} dropped: sent by actor {}", name(), msg.SenderActor);
        return;
    }
    auto* table = _players ? _players->Table() : nullptr;
    // Without a table the amount is 0, so speak returns at its range check before it would use the
    // null table.
    int amount = table ? table->GetVoiceAmount(VoiceId(), clip) : 0;
    auto speak = [&](int line) {
        if (line < 0 || line >= amount) {
            Log::Warning("voice line {} of kind {} out of range for seat {}", line, static_cast<int>(clip),
                         name());
            return;
        }
        if (!_character) return;
        // The balloon stays one second longer than the clip.
        _character->ShowBalloonText(table->GetClipText(VoiceId(), clip, line),
                                    table->GetClipLength(VoiceId(), clip, line) + 1.0f);
        _character->PlayVoice(clip, line);
    };
    auto* local = _players ? _players->LocalPlayer() : nullptr;
    if (clip == VoiceClip::Team) {
        if (local && local->Team == Team) speak(index);
    } else if (clip == VoiceClip::Rival) {
        speak(index);
    } else if (static_cast<int>(clip) <= 9) {
        speak(randomIndex);
    }
    if (index >= 0) CheckBotInteractions(clip, index);
}

// Passes the line to bots of the speaker's team; the speaking seat is not left out of the loop.
void NetTrucoPlayer::CheckBotInteractions(VoiceClip clip, int index) {
    if (!_players) return;
    for (auto* seat : _players->Players()) {
        if (!seat->_character || !seat->_character->Data().IsBot || seat->Team != Team) continue;
        if (auto* bot = seat->gameObject().GetComponent<BotController>()) bot->ReturnInteraction(clip, index);
    }
}

// Just the local seat publishes its count; the other clients' figures follow through RPC_SetGomus.
void NetTrucoPlayer::SendGominhos() {
    if (!IsLocalSeat() || !_character) return;
    RPC("RPC_SetGomus", RpcTarget::All, static_cast<std::int32_t>(_character->BarCount()));
}

void NetTrucoPlayer::ResetGominhos() {
    if (!IsLocalSeat() || !_character) return;
    // Refilled first, because SendGominhos reads the count back from the figure.
    _character->SetBarCount(_character->MaxBar());
    SendGominhos();
}

void NetTrucoPlayer::RPC_SetGomus(std::int32_t total, NetMessageInfo msg) {
    if (!FromSeat(msg)) {
        Log::Warning("timer segments for seat {} dropped: sent by actor {}", name(), msg.SenderActor);
        return;
    }
    // Keeps the received count within this figure's bar: with a maximum of 5, a total of 9 becomes
    // 5 and -1 becomes 0.
    if (_character) _character->SetBarCount(std::clamp(total, 0, _character->MaxBar()));
}

}  // namespace Varnel::Games
