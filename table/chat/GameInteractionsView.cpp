/*
 * Builds the two quick-chat panels in code and runs their cycle of opening, sending, locking and
 * closing. BuildPair makes both panels and then links them, so that a send in one can lock the
 * other. A click on a sticker or line button raises that button's OnSend, which Awake has wired to
 * SendRival or SendTeam; these raise the panel's own event and then call Lock. Whether a panel is
 * locked is read from its tween, which StartTimer replaces on each call.
 */
#include "table/chat/GameInteractionsView.h"

#include <string>

#include "framework/widgets/ButtonVN.h"
#include "match/engine/GameRoomManager.h"
#include "match/net/NetRoom.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/TapArea.h"
#include "table/chat/SignalStickerButton.h"
#include "table/chat/SignalTextButton.h"
#include "table/leave/ViewParts.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Vector2;

namespace {

constexpr Vector2 kPanelSize{1000, 780};
constexpr float kLineColumn = 240;
constexpr float kLineTop = -50;
constexpr float kLineStep = 120;

struct Side {
    const char* name;
    const char* colour;  // sprite suffix
    Vector2 openAt;
};
// The index is the panel's id, so the order matters: 0 is the red panel, 1 the blue one whose open
// button Start may hide.
constexpr Side kSides[2] = {{"ChatRival", "Red", {450, -430}}, {"ChatTeam", "Blue", {450, -260}}};

// A row of picture buttons centred on y, 150 units apart.
void StickerRow(GameObject& panel, IPlayerController* controller, std::initializer_list<StickersSignal> row,
                float y) {
    // The first x puts the middle of the row at 0: six buttons run from -375 to 375, five from
    // -300 to 300.
    float x = -75.0f * static_cast<float>(row.size() - 1);
    for (auto signal : row) {
        SignalStickerButton::Build(panel, signal, controller, {x, y});
        x += 150;
    }
}

// Stacks the three lines of one clip at y -50, -170 and -290; the loop counter is also the line
// index the button is built with.
void LineColumn(GameObject& panel, const GameInteractionsView::Wiring& w, VoiceClip clip, float x) {
    for (int i = 0; i < 3; ++i)
        SignalTextButton::Build(panel, clip, i, w.controller, w.table, {x, kLineTop - kLineStep * i});
}

void FillPanel(GameObject& panel, int id, const GameInteractionsView::Wiring& w) {
    using S = StickersSignal;
    // Both panels keep their picture rows at 270 and 110, above the first text line at -50. Panel
    // 0 has two text columns at x -240 and 240, panel 1 a single one in the middle.
    if (id == 0) {
        StickerRow(panel, w.controller,
                   {S::STK_OKAY, S::STK_HUNGRY, S::STK_LOVE, S::STK_LAUGHT, S::STK_CRY, S::STICKER_6}, 270);
        StickerRow(panel, w.controller,
                   {S::STICKER_7, S::STICKER_8, S::STICKER_9, S::STICKER_10, S::STICKER_11}, 110);
        LineColumn(panel, w, VoiceClip::Rival, -kLineColumn);
        LineColumn(panel, w, VoiceClip::War, kLineColumn);
    } else {
        StickerRow(panel, w.controller, {S::DIAMONDS, S::SPADES, S::HEARTS, S::CUBS, S::ACCEPT}, 270);
        StickerRow(panel, w.controller, {S::THREE, S::TWO, S::ACE, S::DENNY}, 110);
        LineColumn(panel, w, VoiceClip::Team, 0);
    }
}

// The id must be 0 or 1, as it indexes kSides. The view comes back without its twin, which
// BuildPair links once both exist.
GameInteractionsView* BuildOne(GameObject& parent, int id, const GameInteractionsView::Wiring& w) {
    const Side& side = kSides[id];
    const std::string colour = side.colour;

    // The open button with its lock ring.
    auto& open = ViewParts::Rect(parent, std::string(side.name) + "Open", side.openAt, {140, 140});
    ViewParts::Picture(open, "Table/Chat/Open" + colour);
    auto* openButton = open.AddComponent<ButtonVN>();
    auto& ring = ViewParts::Rect(open, "Lock", {0, 0}, {150, 150});
    auto& ringImage = ViewParts::Picture(ring, "Table/Chat/LockRing");
    // The ring is larger than the button and lies over it, so it must not catch the taps itself.
    ringImage.raycastTarget = false;
    ringImage.type = platform::ui::Image::Type::Filled;
    ringImage.fillMethod = platform::ui::Image::FillMethod::Radial360;
    ringImage.fillOrigin = 2;
    ring.SetActive(false);

    auto& panel = ViewParts::Rect(parent, side.name, {0, -180}, kPanelSize);
    // The panel stays inactive while it is filled and wired. Awake searches for the buttons that
    // FillPanel makes, so activation has to come last.
    panel.SetActive(false);
    auto* group = panel.AddComponent<platform::ui::CanvasGroup>();
    // Starts invisible and deaf to input, so that activating the panel object below does not yet
    // show an open panel.
    group->alpha = 0;
    group->interactable = false;
    group->blocksRaycasts = false;
    auto& frame = ViewParts::Fill(panel, "Frame");
    ViewParts::Picture(frame, "Table/Chat/Panel" + colour);
    auto& close = ViewParts::PictureButton(panel, "Close", "Table/Chat/Close", {480, 370}, {90, 90});
    FillPanel(panel, id, w);

    auto* view = panel.AddComponent<GameInteractionsView>();
    view->id = id;
    view->_canvas = group;
    view->_OpenButton = openButton;
    view->_OpenButtons.push_back(platform::engine::Ref<platform::ui::Button>(openButton));
    view->_CloseButtons.push_back(platform::engine::Ref<platform::ui::Button>(&close));
    view->_timerSlider = &ringImage;
    view->boxCollider2D = w.tapAreas;
    view->configButton = w.configButton;
    view->gameRoomManager = w.gameRoomManager;
    panel.SetActive(true);
    return view;
}

}  // namespace

std::array<GameInteractionsView*, 2> GameInteractionsView::BuildPair(GameObject& parent,
                                                                     const Wiring& wiring) {
    std::array<GameInteractionsView*, 2> views{BuildOne(parent, 0, wiring), BuildOne(parent, 1, wiring)};
    // The views are already active at this point, so code in Awake cannot count on the twin being
    // set.
    views[0]->otherGameInteractionsView = views[1];
    views[1]->otherGameInteractionsView = views[0];
    return views;
}

void GameInteractionsView::Awake() {
    Init();
    // Passing true also finds inactive buttons. Each token is kept with a Ref to its button, so
    // OnDestroy can unsubscribe the handlers, which capture this.
    for (auto* button : gameObject().GetComponentsInChildren<SignalStickerButton>(true))
        stickerTokens_.emplace_back(button, button->OnSend.Add([this](StickersSignal s) { SendRival(s); }));
    // The handler follows the kind of button, not the addressee: rival lines and war cries also go
    // through SendTeam, and partner signals through SendRival.
    for (auto* button : gameObject().GetComponentsInChildren<SignalTextButton>(true))
        textTokens_.emplace_back(button, button->OnSend.Add([this](VoiceClip c) { SendTeam(c); }));
}

void GameInteractionsView::Start() {
    // Only panel 1 in a team of one loses its open button; panel 0 keeps it at any team size.
    if (auto* open = _OpenButton.Get()) open->gameObject().SetActive(!(id == 1 && TeamSize() < 2));
}

void GameInteractionsView::OnDestroy() {
    // Stops the countdown first, then drops the subscriptions. A button may already be gone by
    // now, hence the check on each Ref.
    if (_tweener) _tweener->Kill();
    for (auto& [ref, token] : stickerTokens_)
        if (auto* b = ref.Get()) b->OnSend.Remove(token);
    for (auto& [ref, token] : textTokens_)
        if (auto* b = ref.Get()) b->OnSend.Remove(token);
    BaseView::OnDestroy();
}

int GameInteractionsView::TeamSize() const {
    if (auto* rooms = gameRoomManager.Get()) return rooms->TeamSize();
    return TrucoRoom::GetTeamSize(Varnel::BaseNetworking::NetRoom::RoomProperties());
}

void GameInteractionsView::CheckOpenPanel() {
    // The lines' captions follow the character the local seat shows now.
    for (auto* button : gameObject().GetComponentsInChildren<SignalTextButton>(true)) button->Refresh();
    SetTableInput(false);
}

void GameInteractionsView::CheckClosePanel() {
    SetTableInput(true);
}

// Switches the tap areas and the settings button together, so they cannot get out of step; empty
// Refs are skipped.
void GameInteractionsView::SetTableInput(bool on) {
    for (auto& ref : boxCollider2D)
        if (auto* area = ref.Get()) area->setEnabled(on);
    if (auto* button = configButton.Get()) button->setInteractable(on);
}

void GameInteractionsView::SendRival(StickersSignal signal) {
    // Listeners hear of the send before the panel is locked and hidden.
    OnSendRival.Invoke(signal);
    Lock();
}

void GameInteractionsView::SendTeam(VoiceClip clip) {
    OnSendTeam.Invoke(clip);
    Lock();
}

void GameInteractionsView::Lock() {
    StartTimer(kLockSeconds);
    // The twin gets its own full countdown, even if an earlier one is still running there.
    if (auto* twin = otherGameInteractionsView.Get()) twin->StartTimer(kLockSeconds);
    Hide(false);
}

bool GameInteractionsView::Locked() const {
    // A finished tween stays in _tweener, so the pointer alone does not mean locked.
    return _tweener && _tweener->IsActive();
}

void GameInteractionsView::StartTimer(float seconds) {
    // The old tween has to go first, or its completion would unlock the button in the middle of
    // the new countdown.
    if (_tweener) _tweener->Kill();
    auto* open = _OpenButton.Get();
    if (open) open->setInteractable(false);
    auto* ring = _timerSlider.Get();
    if (ring) {
        ring->gameObject().SetActive(true);
        ring->setFillAmount(1);
    }
    // The callbacks hold Refs instead of this or raw pointers and look them up on each call, so a
    // destroyed ring or button is skipped.
    platform::engine::Ref<platform::ui::Image> ringRef(ring);
    platform::engine::Ref<ButtonVN> openRef(open);
    // The tweened value is the fill itself: with 2 seconds, about half the ring is left after 1
    // second.
    _tweener = platform::anim::TweenFloat(1, 0, seconds, [ringRef](float v) {
        if (auto* r = ringRef.Get()) r->setFillAmount(v);
    });
    _tweener->SetTarget(&gameObject()).OnComplete([ringRef, openRef] {
        if (auto* o = openRef.Get()) o->setInteractable(true);
        if (auto* r = ringRef.Get()) r->gameObject().SetActive(false);
    });
}

}  // namespace Varnel::Games
