// The waiting room's panel: the two team halves, the mode and room texts, the seats, the count-down
// and the two buttons.
#include "match/engine/GameRoomManager.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/leave/ViewParts.h"
#include "table/waiting/PlayersSlotManager.h"
#include "table/waiting/StartingGameView.h"

namespace Varnel::Games {

using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::Log;

StartingGameView* StartingGameView::Build(GameObject& parent, GameRoomManager& room, PlayerManager* players) {
    auto& panel = ViewParts::Fill(parent, "StartingGame");
    // Kept inactive while the tree is built, so that the view's Awake does not run before its
    // references are set.
    panel.SetActive(false);
    auto* group = panel.AddComponent<platform::ui::CanvasGroup>();
    // With centres at -270 and 270 and a width of 540, the halves meet at x = 0 and together cover
    // 1080 by 1920.
    auto& left = ViewParts::Rect(panel, "LeftBackground", {-270, 0}, {540, 1920});
    auto& leftImage = ViewParts::Picture(left, "Table/Waiting/BackgroundBlue");
    auto& right = ViewParts::Rect(panel, "RightBackground", {270, 0}, {540, 1920});
    auto& rightImage = ViewParts::Picture(right, "Table/Waiting/BackgroundRed");
    // Both stripes use the same picture; ChangeBGColors tints them once the local player's team is
    // known.
    auto& leftEffect = ViewParts::Picture(ViewParts::Rect(panel, "LeftEffect", {-270, 330}, {420, 40}),
                                          "Table/Waiting/Stripe");
    auto& rightEffect = ViewParts::Picture(ViewParts::Rect(panel, "RightEffect", {270, 330}, {420, 40}),
                                           "Table/Waiting/Stripe");
    auto& mode = ViewParts::Text(panel, "", 54, {0, 620}, {900, 90}, Color::White());
    mode.gameObject().setName("TrucoModeText");
    mode.setBold(true);
    auto& roomId = ViewParts::Text(panel, "", 28, {0, 540}, {900, 50}, Color::White());
    roomId.gameObject().setName("RoomIdText");
    auto& slotsObject = ViewParts::Rect(panel, "SlotsGroup", {0, 60}, {1000, 700});
    // A group of its own lets ChangePlayerData switch off seat clicks without disabling the start
    // and leave buttons, which sit outside it.
    auto* slotsGroup = slotsObject.AddComponent<platform::ui::CanvasGroup>();
    auto* slots = PlayersSlotManager::Build(slotsObject);
    auto& timer = ViewParts::Text(panel, "", 50, {0, -420}, {1000, 90}, Color::White());
    timer.gameObject().setName("TimerText");
    // The countdown line carries a colour tag around its number, which would show as plain
    // characters without rich text.
    timer.setRichText(true);
    timer.setBold(true);
    auto& start = ViewParts::PictureButton(panel, "ForceStart", "Table/Waiting/ButtonGreen", {200, -640},
                                           {340, 120}, "INICIAR");
    auto& leave =
        ViewParts::PictureButton(panel, "Leave", "Table/Waiting/ButtonRed", {-200, -640}, {340, 120}, "SAIR");

    auto* view = panel.AddComponent<StartingGameView>();
    // The array is untyped, so the compiler cannot check it against Constructor's parameter; a
    // change to that signature must be repeated here.
    void* arguments[] = {&room};
    view->RunConstructor(arguments);
    view->_players = players;
    view->_canvas = group;
    view->_TimerText = &timer;
    view->_TrucoModeText = &mode;
    view->_RoomIDText = &roomId;
    view->_leftBackground = &leftImage;
    view->_rightBackground = &rightImage;
    view->_leftBackgroundEffects.emplace_back(&leftEffect);
    view->_rightBackgroundEffects.emplace_back(&rightEffect);
    // Taken while the left half still holds blue and the right half red. After ChangeBGColors has
    // swapped the images, the same reads could store the two sprites the wrong way round.
    view->blueImageSprite = leftImage.sprite;
    view->redImageSprite = rightImage.sprite;
    view->_forceStartButton = &start;
    view->_leaveButton = &leave;
    view->_slotsGroup = slotsGroup;
    view->_slots = slots;
    auto* animator = panel.AddComponent<platform::anim::Animator>();
    // Without the controller the finish state is never reached, so CallStartGame hides the view at
    // kStartAnimationLimit instead.
    if (auto controller = platform::assets::ControllerLoader().Load("Waiting/StartGame"))
        animator->SetController(controller);
    else
        Log::Warning("waiting room: the start animation is missing");
    view->animStart = animator;
    // Must stay last: activation lets Awake run, and it uses the buttons, texts, seats and room
    // manager wired above.
    panel.SetActive(true);
    return view;
}

}  // namespace Varnel::Games
