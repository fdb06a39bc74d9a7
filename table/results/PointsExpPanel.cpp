/*
 * Credits experience points to per-seat entries and shows the local player's share as a count-up.
 * Match events reach SetPoints through Subscribe, while kills come in through SetKillCard; both go
 * through Credit, which also gathers the local gain in pointsToReceive. StartAnimationPoints shows
 * that gain, and the animation's event, or a direct call when there is no controller, leads to
 * CountUp, which moves the points into totalExp. Constructor must supply the managers, and
 * InitializedPoints must fill the entries, before an event can credit anyone.
 */
#include "table/results/PointsExpPanel.h"

#include <algorithm>
#include <string>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/UiParts.h"
#include "match/engine/GameManager.h"
#include "match/engine/ISeatFigure.h"
#include "match/engine/MatchManager.h"
#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/PlayerManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/anim/AnimationEvents.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "table/results/ReceiveExpObserver.h"
#include "table/results/ResultsTexts.h"

namespace Varnel::Games {

using platform::engine::Log;
using platform::engine::Routine;
using platform::engine::WaitForSeconds;
using Varnel::BaseNetworking::NetRoom;

const std::map<ExpStatus, int> PointsExpPanel::PointsExp{{ExpStatus::WinTurn, 1},
                                                         {ExpStatus::LostTurn, 0},
                                                         {ExpStatus::WinGame, 5},
                                                         {ExpStatus::LostGame, 0},
                                                         {ExpStatus::kill, 1}};

namespace {
// Uses find because at() would throw for a kind missing from the table; such a kind is worth 0.
int BasePoints(ExpStatus status) {
    auto it = PointsExpPanel::PointsExp.find(status);
    return it == PointsExpPanel::PointsExp.end() ? 0 : it->second;
}

std::string Plus(int value) {
    return "+" + std::to_string(value);
}

bool TutorialRoom() {
    // The room's properties are read only after InRoom has confirmed there is a room.
    return NetRoom::InRoom() && TrucoRoom::GetGameMode(NetRoom::RoomProperties()) == GameMode::TUTORIAL;
}
}  // namespace

PointsExpPanel* PointsExpPanel::Build(platform::engine::GameObject& parent) {
    using platform::engine::Color;
    using platform::engine::GameObject;
    using platform::ui::RectTransform;
    auto* root = GameObject::Create("PointsExpPanel", &parent);
    // Right of the hand, above the truco button, so it never covers a card.
    root->AddComponent<RectTransform>()->Configure({0.5f, 0}, {0.5f, 0}, {0.5f, 0.5f}, {330, 480}, {300, 90});
    auto* panel = root->AddComponent<PointsExpPanel>();

    auto* total = GameObject::Create("TotalExp", root);
    total->AddComponent<RectTransform>()->Configure({0, 0}, {0.5f, 1}, {0.5f, 0.5f}, {}, {});
    panel->txtPointsExp = UiParts::Text(*total, 40, Color{0.6f, 0.9f, 1.0f});
    panel->txtPointsExp->setText("+0");

    auto* gain = GameObject::Create("ExpGain", root);
    // Stays hidden until StartAnimationPoints has a gain to show.
    gain->SetActive(false);
    gain->AddComponent<RectTransform>()->Configure({0.5f, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
    auto* icon = GameObject::Create("Icon", gain);
    icon->AddComponent<RectTransform>()->Configure({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {-20, 0}, {48, 48});
    auto* image = icon->AddComponent<platform::ui::Image>();
    image->sprite = platform::assets::SpriteLoader("Results").Load("ExpIcon");
    image->raycastTarget = false;
    panel->txtObjExp = UiParts::Text(*gain, 44, Color{1, 0.9f, 0.3f});
    panel->objExp = gain;
    auto* anim = gain->AddComponent<platform::anim::Animator>();
    anim->SetController(platform::assets::ControllerLoader().Load(ResultsTexts::kGainController));
    panel->expAnimator = anim;
    auto* observer = gain->AddComponent<ReceiveExpObserver>();
    observer->pointsExpPanel = panel;
    // The callback holds a Ref instead of the raw pointer, so an animation event that comes after
    // the observer is gone does nothing.
    platform::engine::Ref<ReceiveExpObserver> relay(observer);
    platform::anim::AnimationEventReceivers::On(
        *gain, "AlertObservers",
        [relay](const std::string&) {
            if (auto* r = relay.Get()) r->AlertObservers();
        },
        observer);
    return panel;
}

void PointsExpPanel::Constructor(GameRoomManager& roomManager, PlayerManager& playerManager,
                                 MatchManager& matchManager) {
    gameRoomManager = &roomManager;
    _playerManager = &playerManager;
    _matchManager = &matchManager;
    // The panel can be enabled before it has its managers, and Subscribe does nothing then. This
    // call catches up; an inactive panel is left to OnEnable.
    if (enabled() && gameObject().activeInHierarchy()) Subscribe();
}

void PointsExpPanel::OnEnable() {
    Subscribe();
}

void PointsExpPanel::OnDisable() {
    Unsubscribe();
}

void PointsExpPanel::OnDestroy() {
    Unsubscribe();
}

void PointsExpPanel::Subscribe() {
    // Constructor and OnEnable can both lead here, so old subscriptions go first; otherwise one
    // won hand would be credited twice.
    Unsubscribe();
    if (!_matchManager) return;
    auto add = [this](platform::engine::Event<ExpStatus, GameTeam, int>& event,
                      platform::engine::Component& source) {
        auto token = event.Add([this](ExpStatus s, GameTeam t, int m) { SetPoints(s, t, m); });
        // The undo below holds a plain reference to an event owned by the source. This Ref tells
        // whether the source still exists, so a destroyed manager's event is not touched.
        platform::engine::Ref<platform::engine::Component> alive(&source);
        unsubscribe_.push_back([&event, token, alive] {
            if (alive) event.Remove(token);
        });
    };
    if (auto* game = _matchManager->GetGameManager()) add(game->OnUpdateExp, *game);
    add(_matchManager->OnWinGameExp, *_matchManager);
    add(_matchManager->OnLostGameExp, *_matchManager);
}

void PointsExpPanel::Unsubscribe() {
    // The list is moved out before its entries run, so the member is already empty and a repeated
    // call, as from OnDisable and then OnDestroy, has nothing left to undo.
    auto pending = std::move(unsubscribe_);
    unsubscribe_.clear();
    for (auto& undo : pending) undo();
}

int PointsExpPanel::LocalSeat() const {
    return _playerManager ? _playerManager->LocalPlayerIndex() : -1;
}

void PointsExpPanel::InitializedPoints() {
    playersPointsExps.clear();
    if (!_playerManager) return;
    const auto& seats = _playerManager->Players();
    for (std::size_t i = 0; i < seats.size(); ++i) {
        auto* seat = seats[i];
        auto* figure = seat ? seat->Character() : nullptr;
        if (!figure) {
            Log::Error("error?");
            continue;
        }
        const UserData& d = figure->Data();
        GamePlayerPoints entry(d.TruqueiroEquiped, d.AccountUid, d.FacebookID, d.AvatarID, d.UserNickName,
                               d.TrophyPoints, d.TruqueiroLevel, d.TruqueiroExperience, seat->Team, 0,
                               d.NickColorID, d.IsBot, d.RadivurirIkin);
        // Skipped seats make the position in the list differ from the seat number: if seat 1 has
        // no figure, the entries carry seats 0, 2 and 3. Matching by seat must therefore use this
        // field.
        entry.seatIndex = static_cast<int>(i);
        playersPointsExps.push_back(std::move(entry));
    }
}

void PointsExpPanel::Credit(GamePlayerPoints& entry, int points) {
    entry.tokens += points;
    // LocalSeat gives -1 when no player is known, so the first test keeps an entry with index -1
    // from passing as the local one.
    if (entry.seatIndex >= 0 && entry.seatIndex == LocalSeat()) pointsToReceive += points;
}

void PointsExpPanel::SetPoints(ExpStatus status, GameTeam team, int multiplier) {
    // The multiplier adds to a base of one: a won hand with multiplier 2 pays 1 * (2 + 1) = 3, a
    // won game with 0 pays 5 * 1 = 5. Negative multipliers count as 0.
    const int points = BasePoints(status) * (std::max(multiplier, 0) + 1);
    for (auto& entry : playersPointsExps)
        if (entry.team == team) Credit(entry, points);
}

void PointsExpPanel::SetKillCard(ExpStatus status, const std::string& ID) {
    auto holders = std::count_if(playersPointsExps.begin(), playersPointsExps.end(),
                                 [&](const GamePlayerPoints& e) { return e.accountUid == ID; });
    // An empty id is refused even when one seat alone has it, since it identifies nobody.
    if (ID.empty() || holders != 1) {
        Log::Warning("kill credit for account '{}' skipped: {} seats hold it", ID, holders);
        return;
    }
    for (auto& entry : playersPointsExps)
        if (entry.accountUid == ID) Credit(entry, BasePoints(status));
}

void PointsExpPanel::SetKillCard(ExpStatus status, int seatIndex) {
    for (auto& entry : playersPointsExps)
        if (entry.seatIndex == seatIndex) Credit(entry, BasePoints(status));
}

void PointsExpPanel::StartAnimationPoints() {
    // Returning here leaves pointsToReceive as it is, so in a tutorial the gains pile up without
    // being shown.
    if (TutorialRoom() || pointsToReceive <= 0) return;
    if (isPlaying) {
        // The stopped run had already emptied pointsToReceive and adds to totalExp only after its
        // last step. Cut during its steps, its points never reach the total, and the text goes
        // back to the old total.
        StopRoutine(countUp_);
        isPlaying = false;
        if (objExp) objExp->SetActive(false);
    }
    if (objExp) objExp->SetActive(true);
    if (txtPointsExp) txtPointsExp->setText(Plus(static_cast<int>(totalExp)));
    if (txtObjExp) txtObjExp->setText(Plus(pointsToReceive));
    auto* anim = expAnimator.Get();
    // Without a controller no animation event would come to start the count-up, so it is started
    // directly.
    if (anim && anim->controller())
        anim->SetTrigger("Show");
    else
        SetText();
}

void PointsExpPanel::SetText() {
    StopRoutine(countUp_);
    countUp_ = StartRoutine(CountUp());
}

Routine PointsExpPanel::CountUp() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Truqueiro_receive);
    // The gain is taken and zeroed before the first wait, so points credited while the count runs
    // are kept for the next showing.
    const int a = pointsToReceive;
    pointsToReceive = 0;
    isPlaying = true;
    for (int i = 1; i <= a; ++i) {
        // The total is untouched during the loop: from 3 with a gain of 2 the text reads +4, then
        // +5, and totalExp becomes 5 afterwards.
        if (txtPointsExp) txtPointsExp->setText(Plus(static_cast<int>(totalExp) + i));
        co_await WaitForSeconds(kCountStep);
    }
    totalExp += static_cast<float>(a);
    co_await WaitForSeconds(kCountEnd);
    if (objExp) objExp->SetActive(false);
    isPlaying = false;
}

}  // namespace Varnel::Games
