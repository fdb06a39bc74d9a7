/*
 * Leads a player through a tutorial at the table by showing one balloon text per step and locking
 * or releasing cards, buttons and pointing fingers to match. The saved game mode selects the
 * tutorial in Awake, and StartFirstTutorial shows the first text. From then on a tap on the click
 * button, or a move reported through Continue01, goes through ClickButton, which has CheckTutorial
 * apply the step and then raises tutorialIndex. When the index runs past the texts, or the player
 * skips, EndTutorial gives the controls back. UseControls has to supply the cards before they can
 * be lit or dimmed.
 */
#include "table/tutorial/TutorialView.h"

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/services/VNAnalytics.h"
#include "framework/sound/VNSound.h"
#include "platform/anim/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "table/chat/GameInteractionsView.h"
#include "table/controls/CardButton.h"
#include "table/controls/PlayerControlsBuilder.h"
#include "table/controls/UIPlayerController.h"
#include "table/tutorial/TutorialTexts.h"

namespace Varnel::Games {

namespace ui = platform::ui;

namespace {

// Shortest time in seconds between two accepted clicks, so that a double tap does not jump over a
// text.
constexpr float kClickDelay = 0.4f;
// The timer stops growing here. It must not be lower than the click delay, or the timer could stop
// before a click is accepted.
constexpr float kDelayCap = 0.5f;
// The played card of step 2 stays on screen a moment before the next text.
constexpr float kAfterPlaySeconds = 1.0f;

// Texts returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<std::string> kNoTexts;

void PlayClick() {
    if (auto* sound = VNTools::Sound()) sound->Play(Sound::Button_click_in);
}

}  // namespace

TutorialView::TutorialView()
    : tutorial01(TutorialTexts::First()),
      tutorialPaulistaClean(TutorialTexts::PaulistaClean()),
      tutorialPaulistaDirty(TutorialTexts::PaulistaDirty()),
      tutorialMineiro(TutorialTexts::Mineiro()) {}

// The game mode decides first: outside "TUTORIAL" the truco mode is ignored. Inside it, a truco
// mode that is not one of the three names, such as "NONE", gives the first tutorial.
KindOfTutorial TutorialView::KindFromSaved(const std::string& gameMode, const std::string& trucoMode) {
    if (gameMode != "TUTORIAL") return KindOfTutorial::none;
    if (trucoMode == "PAULISTA_SUJO") return KindOfTutorial::paulistaDirtyTutorial;
    if (trucoMode == "PAULISTA_LIMPO") return KindOfTutorial::paulistaCleanTutorial;
    if (trucoMode == "MINEIRO") return KindOfTutorial::mineiroTutorial;
    return KindOfTutorial::firstTutorial;
}

const std::vector<std::string>& TutorialView::Texts() const {
    switch (kindOfTutorial) {
        case KindOfTutorial::firstTutorial:
            return tutorial01;
        case KindOfTutorial::paulistaDirtyTutorial:
            return tutorialPaulistaDirty;
        case KindOfTutorial::paulistaCleanTutorial:
            return tutorialPaulistaClean;
        case KindOfTutorial::mineiroTutorial:
            return tutorialMineiro;
        default:
            return kNoTexts;
    }
}

void TutorialView::Awake() {
    // The kind is read once, here. Without records it keeps the value it was declared with.
    if (auto* records = VNTools::Get<IPlayerRecords>())
        kindOfTutorial = KindFromSaved(records->GameModeName(), records->TrucoModeName());
    BindButtons();
}

void TutorialView::Update() {
    // Time since the last accepted click. The value 1 set by Continue01 and by a skip is already
    // past the cap and stays as it is.
    if (delayToClick < kDelayCap) delayToClick += world().clock().deltaTime();
}

void TutorialView::OnDestroy() {
    for (auto& [ref, token] : wired_)
        if (auto* button = ref.Get()) button->onClick.Remove(token);
    wired_.clear();
}

// Can be called repeatedly: a missing button is passed over and can be wired by a later call, and
// one already wired is not wired twice, which would make a single tap advance two steps.
void TutorialView::BindButtons() {
    platform::engine::Ref<TutorialView> self(this);
    auto bind = [&](const platform::engine::Ref<ui::Button>& ref, void (TutorialView::*handler)()) {
        auto* button = ref.Get();
        if (!button) return;
        for (auto& [bound, token] : wired_)
            if (bound.Get() == button) return;
        // The callback holds a reference that goes empty with the view, so a tap after the view's
        // end does nothing.
        wired_.emplace_back(ref, button->onClick.Add([self, handler] {
            if (auto* view = self.Get()) (view->*handler)();
        }));
    };
    bind(_ClickButton, &TutorialView::ClickButton);
    bind(_SkipButton, &TutorialView::SkiptTutorial);
}

// Starts whichever tutorial is selected, not just the first. The index check lets it run once, so
// later deals do not restart the texts.
void TutorialView::StartFirstTutorial() {
    if (!InTutorial() || tutorialIndex != 0) return;
    ShowBalloon(true);
    SetClickToContinueObj(true);
    SetAllCards(false);
    SetInteractableObjects(false);
    // A hand dealt right after the scene opened still starts it.
    if (delayToClick < kClickDelay) delayToClick = kClickDelay;
    ClickButton();
}

// A click that comes too early is dropped, not kept for later. CheckTutorial reads tutorialIndex
// itself to pick the text, so the index may rise only afterwards: the first call shows text 0 and
// leaves 1.
void TutorialView::ClickButton() {
    if (delayToClick < kClickDelay) return;
    delayToClick = 0;
    PlayClick();
    CheckTutorial(tutorialIndex);
    ++tutorialIndex;
}

// Moves the first tutorial on after a player's action. It answers at the indexes that wait for
// one: 3 for the first card, 10 for turning a card sideways, 11 for playing it covered and 16 for
// calling truco. At other indexes a move leaves the step unchanged.
void TutorialView::Continue01() {
    // Lifts the timer past the click delay, so the ClickButton call below is not refused because
    // of a recent tap.
    delayToClick = 1;
    if (kindOfTutorial != KindOfTutorial::firstTutorial) return;
    platform::engine::Ref<TutorialView> self(this);
    switch (tutorialIndex) {
        case 3:
            Invoke(
                [self] {
                    if (auto* view = self.Get()) view->ClickButton();
                },
                kAfterPlaySeconds);
            break;
        case 10:
        case 11:
        case 16:
            ClickButton();
            break;
        default:
            break;
    }
}

// Works once, whichever step is showing. The controls are released even when no tutorial is
// running.
void TutorialView::SkiptTutorial() {
    if (skiped) return;
    skiped = true;
    SetInteractableObjects(true);
    if (!InTutorial()) return;
    // Has to come before CheckTutorial, which ends the tutorial and resets the kind to none.
    if (kindOfTutorial == KindOfTutorial::firstTutorial)
        if (auto* analytics = VNTools::Analytics())
            analytics->LogTutorialeValues(TutorialLog::tutorial_skiped);
    // One past the last text, 25 for the first tutorial, which makes CheckTutorial take its ending
    // branch. As ClickButton is bypassed, the index stays there and is not raised again.
    tutorialIndex = static_cast<int>(Texts().size());
    delayToClick = 1;
    CheckTutorial(tutorialIndex);
}

void TutorialView::ShowBalloon(bool show) {
    if (auto* panel = _panelBalloon.Get()) panel->SetActive(show);
}

// Applies the step's effects and then shows its text. The list's size alone decides the end, so a
// tutorial of 7 texts shows 0 to 6 and ends at 7.
void TutorialView::CheckTutorial(int step) {
    if (!InTutorial()) return;
    if (kindOfTutorial == KindOfTutorial::firstTutorial)
        FirstTutorialStep(step);
    else
        RulesTutorialStep(step);
    const auto& texts = Texts();
    if (tutorialIndex >= 0 && tutorialIndex < static_cast<int>(texts.size())) {
        if (auto* label = _textBalloon.Get()) label->setText(texts[tutorialIndex]);
    } else {
        EndTutorial();
    }
}

// Sets up the table for the text of the same number. A step that switches the click off leaves
// Continue01 as the way forward, and a later step has to switch it on again: off at 2 and on at 3,
// off at 9 and on at 11, off at 15 and on at 16.
void TutorialView::FirstTutorialStep(int step) {
    switch (step) {
        case 1:
            SetCanvasUI(1);
            SetFingerUI(true);
            break;
        case 2:
            // Everything is dimmed before card 0 is lit, so it is the one card that can be played.
            SetAllCards(false);
            SetClickToContinueObj(false);
            SetInteractableObjects(false);
            SetMyCards(0, true);
            break;
        case 3:
            SetClickToContinueObj(true);
            SetFingerUI(false);
            SetCanvasGame(1);
            SetFingerGame(true);
            break;
        case 5:
            SetCanvasGame(2);
            break;
        case 6:
            SetFingerGame(false);
            SetCanvasUI(2);
            SetFingerUI(true);
            FingerUITrigger("ShowRodadas");
            break;
        case 7:
        case 10:
            // The click stays off from step 9, because this text still waits for the covered card
            // to be tapped.
            SetFingerUI(false);
            break;
        case 8:
            SetCanvasUI(3);
            SetFingerUI(true);
            FingerUITrigger("HideCard");
            break;
        case 9:
            // Lights the second card, the one to be covered; the first has been played by now.
            SetMyCards(1, true);
            SetClickToContinueObj(false);
            break;
        case 11:
            SetClickToContinueObj(true);
            SetCanvasUI(2);
            SetFingerUI(true);
            FingerUITrigger("ShowRodadas");
            break;
        case 13:
            SetFingerUI(false);
            SetCanvasGame(3);
            SetFingerGame(true);
            break;
        case 15:
            SetClickToContinueObj(false);
            SetFingerGame(false);
            SetCanvasUI(4);
            SetFingerUI(true);
            break;
        case 16:
        case 17:
            SetClickToContinueObj(true);
            SetFingerUI(false);
            break;
        case 19:
            SetCanvasUI(5);
            SetFingerUI(true);
            break;
        case 20:
            SetFingerUI(false);
            // The panel stays open for this one text and is closed again by step 21. The blue one
            // does the same between 22 and 23.
            if (auto* red = gameInteractionsViewRed.Get()) red->Show();
            break;
        case 21:
            SetCanvasUI(6);
            SetFingerUI(true);
            if (auto* red = gameInteractionsViewRed.Get()) red->Hide(false);
            break;
        case 22:
            SetFingerUI(false);
            if (auto* blue = gameInteractionsViewBlue.Get()) blue->Show();
            break;
        case 23:
            SetFingerUI(false);
            if (auto* blue = gameInteractionsViewBlue.Get()) blue->Hide(false);
            break;
        default:
            break;
    }
}

void TutorialView::RulesTutorialStep(int step) {
    // The table anchors each rules tutorial points at, steps 2 to 6 (0: no move, -1: finger off).
    struct Steps {
        // Indexed by step minus 2: for the dirty deck, step 3 reads entry 1 and moves the finger
        // to anchor 4.
        int anchors[5];
    };
    static constexpr Steps kDirty{{2, 4, 1, 3, -1}};
    // The 0 at step 4 leaves the finger at anchor 4, where step 3 put it.
    static constexpr Steps kClean{{2, 4, 0, 1, 3}};
    static constexpr Steps kMineiro{{4, 1, 0, 3, -1}};
    const Steps& steps = kindOfTutorial == KindOfTutorial::paulistaDirtyTutorial   ? kDirty
                         : kindOfTutorial == KindOfTutorial::paulistaCleanTutorial ? kClean
                                                                                   : kMineiro;
    if (step == 1) {
        ShowBalloon(true);
        SetClickToContinueObj(true);
        return;
    }
    // Limpo's finger goes out at step 7, after its five anchors.
    if (step == 7 && kindOfTutorial == KindOfTutorial::paulistaCleanTutorial) {
        SetFingerGame(false);
        return;
    }
    // Keeps the index below within the five entries.
    if (step < 2 || step > 6) return;
    int anchor = steps.anchors[step - 2];
    // An anchor of 0 matches neither branch, so the finger stays as the step before left it.
    if (anchor < 0) {
        SetFingerGame(false);
    } else if (anchor > 0) {
        SetCanvasGame(anchor);
        SetFingerGame(true);
    }
}

void TutorialView::EndTutorial() {
    // Remembered now, because the kind is reset to none further down and the sign-in choice still
    // depends on it.
    bool first = kindOfTutorial == KindOfTutorial::firstTutorial;
    if (first && endGameCalled) return;
    // Both fingers and every hand card are released whichever step the tutorial ended at: a skip
    // must not leave a finger on screen or a card that cannot be touched.
    SetFingerUI(false);
    SetFingerGame(false);
    // Must light the cards itself, since LateUpdate stops correcting them once the kind is none.
    SetAllCards(true);
    ShowBalloon(false);
    SetClickToContinueObj(false);
    kindOfTutorial = KindOfTutorial::none;
    SetInteractableObjects(true);
    if (!first) return;
    endGameCalled = true;
    // The first tutorial alone leads to the sign-in choice; the rules tutorials have returned
    // above and play simply goes on.
    if (auto* login = loginGameAccountView.Get()) login->Show();
}

// Switches the hint, the button and its image together. With the image still catching touches, a
// disabled button would keep taps from the cards beneath it.
void TutorialView::SetClickToContinueObj(bool on) {
    if (auto* sign = _ClickToContinueObj.Get()) sign->SetActive(on);
    if (auto* button = _ClickButton.Get()) {
        button->setEnabled(on);
        if (auto* image = button->gameObject().GetComponent<ui::Image>()) image->raycastTarget = on;
    }
}

// Lights or dims one card and sets whether it takes touches. An index outside the hand is ignored.
void TutorialView::SetMyCards(int index, bool on) {
    if (index < 0 || index >= static_cast<int>(myCards.size())) return;
    // When the number of cards has changed, the remembered states start again with every card lit.
    if (lit_.size() != myCards.size()) lit_.assign(myCards.size(), true);
    lit_[static_cast<std::size_t>(index)] = on;
    auto* image = myCards[index].Get();
    if (!image) return;
    image->raycastTarget = on;
    // Colour 0 is for a dimmed card and 1 for a lit one. If the list is too short the tint is left
    // alone, but touches are still switched.
    std::size_t colour = on ? 1 : 0;
    if (colour < OnOffColors.size()) image->color = OnOffColors[colour];
}

// Compares each card's colour with its remembered state after the frame's updates and reapplies
// the state where they differ, which restores the touch setting along with the tint.
void TutorialView::LateUpdate() {
    // A card dealt after the step tinted it back to the hand's colour.
    if (!InTutorial()) return;
    for (std::size_t i = 0; i < lit_.size() && i < myCards.size(); ++i) {
        auto* image = myCards[i].Get();
        std::size_t colour = lit_[i] ? 1 : 0;
        if (image && colour < OnOffColors.size() && !(image->color == OnOffColors[colour]))
            SetMyCards(static_cast<int>(i), lit_[i]);
    }
}

void TutorialView::SetAllCards(bool on) {
    for (int i = 0; i < static_cast<int>(myCards.size()); ++i) SetMyCards(i, on);
}

void TutorialView::SetInteractableObjects(bool on) {
    for (auto& ref : interactableObjs)
        if (auto* button = ref.Get()) button->setInteractable(on);
}

void TutorialView::SetFingerUI(bool on) {
    if (auto* finger = _FingerUIImage.Get()) finger->gameObject().SetActive(on);
}

void TutorialView::SetFingerGame(bool on) {
    if (auto* finger = _FingerGameImage.Get()) finger->gameObject().SetActive(on);
}

void TutorialView::FingerUITrigger(const char* trigger) {
    if (auto* finger = _FingerUIImage.Get()) finger->SetTrigger(trigger);
}

// Takes the cards over in slot order, because the steps address them by position: 0 for the first
// play and 1 for the covered one. The earlier list is dropped, so cards from previous controls are
// not kept.
void TutorialView::UseControls(const PlayerControls& controls) {
    myCards.clear();
    if (auto* controller = controls.controller) {
        for (auto& ref : controller->_cardsButtons)
            if (auto* button = ref.Get()) myCards.emplace_back(button->cardImage);
        // The truco button follows each move request; the give-up button is the control held here.
        interactableObjs.emplace_back(controller->_giveUpButton);
    }
}

}  // namespace Varnel::Games
