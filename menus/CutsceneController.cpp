/*
 * Shows a story page by page: each page sets a picture and starts a coroutine that types its text
 * into the dialog label, and past the last page a choice panel appears. The next button and the
 * coroutine share currentCharIndex and strLength: a tap moves the index to the end, and the
 * coroutine sees that when it resumes. Update beats the typing sound while soundOn is set. Start
 * wires the buttons and turns to the first page itself; after that, taps drive the story.
 */
#include "menus/CutsceneController.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/services/AnalyticsEnums.h"
#include "framework/services/VNAnalytics.h"
#include "framework/sound/VNSound.h"
#include "menus/LoginTexts.h"
#include "menus/MenuParts.h"
#include "platform/anim/Animator.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/signin/VNLogin.h"
#include "table/waiting/LoginGameAccountView.h"

using platform::engine::Routine;
using platform::engine::WaitForSeconds;

using MenuParts::PlaySound;

void CutsceneController::Start() {
    if (resetPlayerLocal) {
        resetPlayerLocal();
    } else if (auto* login = VNTools::Login()) {
        login->ResetPlayerLocal();
    }
    if (auto* sound = VNTools::Sound()) sound->PlayMusic(Music::Lobby_waiting_normal);
    if (auto* dialog = _dialog.Get()) dialog->setText("");
    auto wire = [this](const platform::engine::Ref<platform::ui::Button>& ref,
                       void (CutsceneController::*method)()) {
        if (auto* b = ref.Get())
            wired_.emplace_back(ref, b->onClick.Add([this, method] { (this->*method)(); }));
    };
    wire(_nextCutsceneButton, &CutsceneController::NextCutscene);
    wire(_SeeTutorialButton, &CutsceneController::SeeTutorialButton);
    wire(_SkipTutorialButton, &CutsceneController::SkipTutorialButton);
    wire(_GoToLoginButton, &CutsceneController::GoToLoginButton);
    // auxCutscene starts at -1, so this call opens page 0 by the same path as a tap, click sound
    // included.
    NextCutscene();
}

void CutsceneController::OnDestroy() {
    // The handlers capture this, so they must not outlive the component on buttons that do.
    MenuParts::Unbind(wired_);
}

void CutsceneController::Update() {
    if (!soundOn) return;
    // Kept across pages: a new page goes on with the same beat.
    timerSound += world().clock().deltaTime();
    if (timerSound >= cooldownSound) {
        timerSound = 0;
        PlaySound(Sound::Type_text);
    }
}

void CutsceneController::Balloon(const char* trigger) {
    auto* anim = _animBalloon.Get();
    if (!anim) return;
    // Hiding wins over a show or stop asked in the same frame: the balloon goes with the last page.
    if (std::string_view(trigger) == "Hide") {
        // NextCutscene asks for Show before it finds that the pages are over; a trigger left
        // pending could bring the balloon back after the hide.
        anim->ResetTrigger("Show");
        anim->ResetTrigger("Stop");
    }
    anim->SetTrigger(trigger);
}

void CutsceneController::NextCutscene() {
    PlaySound(Sound::Button_click_in);
    // Between pages both values are equal (0 and 0 before the first), so the tap falls through and
    // turns the page.
    if (currentCharIndex < strLength) {
        // A tap while typing completes the page; the typing shows it all at its next step.
        currentCharIndex = strLength;
        return;
    }
    Balloon("Show");
    auxCutscene += 1;
    const int pages = static_cast<int>(_cutsceneTextOptions.size());
    if (auxCutscene < pages) {
        // A run whose text is complete but whose last step is still due ends here, so a quick
        // second tap never leaves the new page without its text.
        if (_isTextStarted) {
            // Two live runs would both write typing_, offsets_ and the counters. The stopped run
            // never reaches its own last lines, so its flags are cleared here.
            StopRoutine(typingRun_);
            soundOn = false;
            _isTextStarted = false;
        }
        skipText = false;
        _isTextStarted = true;
        // A page without a sprite of its own keeps the previous picture.
        if (auto* image = _currentImage.Get())
            if (auxCutscene < static_cast<int>(_cutsceneSprites.size()))
                image->sprite = _cutsceneSprites[static_cast<std::size_t>(auxCutscene)];
        typingRun_ = StartRoutine(DisplayText(_cutsceneTextOptions[static_cast<std::size_t>(auxCutscene)]));
    } else if (_isTextStarted) {
        skipText = true;
    }
    // The index is one past the last page once the choice shows: with 7 pages, min(7 + 1, 7) keeps
    // the counter at 7.
    if (auto* counter = _buttonText.Get())
        counter->setText(std::to_string(std::min(auxCutscene + 1, pages)) + std::string(LoginTexts::kPageOf));
    if (auxCutscene >= pages) {
        Balloon("Hide");
        if (auto* b = _nextCutsceneButton.Get()) b->gameObject().SetActive(false);
        if (auto* panel = SkipPanel.Get()) panel->SetActive(true);
    }
}

void CutsceneController::ShowTyped(int characters) {
    auto* dialog = _dialog.Get();
    if (!dialog) return;
    // Cutting at a character's start keeps multi-byte characters whole. offsets_ holds strLength +
    // 1 entries, so the clamped index is valid once DisplayText has filled it.
    const auto end = offsets_[static_cast<std::size_t>(std::clamp(characters, 0, strLength))];
    dialog->setText(typing_.substr(0, end));
}

Routine CutsceneController::DisplayText(std::string text) {
    typing_ = std::move(text);
    offsets_.clear();
    // UTF-8 continuation bytes have the form 10xxxxxx and start no character. "né" is three bytes:
    // offsets 0 and 1, then the end 3, so strLength is 2. An empty text leaves just the end, and
    // strLength 0 skips the typing loop.
    for (std::size_t i = 0; i < typing_.size(); ++i)
        if ((static_cast<unsigned char>(typing_[i]) & 0xC0) != 0x80) offsets_.push_back(i);
    offsets_.push_back(typing_.size());
    strLength = static_cast<int>(offsets_.size()) - 1;
    currentCharIndex = 0;
    Balloon("Show");
    ShowTyped(0);
    // Counted only after the wait, so a run stopped during the pause leaves the pause to the next
    // page.
    if (aux == 0) {
        co_await WaitForSeconds{kFirstPause};
        aux += 1;
    }
    soundOn = true;
    while (currentCharIndex < strLength) {
        currentCharIndex += 1;
        ShowTyped(currentCharIndex);
        // Leaves before the wait, so the last character is not followed by an idle step.
        if (currentCharIndex >= strLength || skipText) break;
        co_await WaitForSeconds{kCharacterStep};
    }
    // Past the last page the balloon has been told to hide, and a late Stop would compete with
    // that.
    if (auxCutscene < static_cast<int>(_cutsceneTextOptions.size())) Balloon("Stop");
    soundOn = false;
    // A tap ends the loop without showing the rest, so the full text is set here.
    ShowTyped(strLength);
    currentCharIndex = strLength;
    _isTextStarted = false;
}

bool CutsceneController::TakeWay() {
    // The flag is never cleared in this class, so a second click is refused even if it arrives
    // before the buttons are seen as disabled.
    if (newScene) return false;
    newScene = true;
    for (auto* ref : {&_SeeTutorialButton, &_SkipTutorialButton, &_GoToLoginButton})
        if (auto* b = ref->Get()) b->setInteractable(false);
    return true;
}

void CutsceneController::SeeTutorialButton() {
    PlaySound(Sound::Button_click_in);
    if (!TakeWay()) return;
    if (seeTutorial) {
        seeTutorial();
    } else if (auto* login = VNTools::Login()) {
        login->CreateFakeData(TrucoScene::GAME);
    }
}

void CutsceneController::SkipTutorialButton() {
    PlaySound(Sound::Button_click_in);
    if (!TakeWay()) return;
    // Logged after TakeWay, so repeated clicks count as one skip.
    if (auto* analytics = VNTools::Analytics()) analytics->LogTutorialeValues(TutorialLog::tutorial_skiped);
    if (auto* view = loginGameAccountView.Get()) view->Show();
}

void CutsceneController::GoToLoginButton() {
    PlaySound(Sound::Button_click_in);
    if (!TakeWay()) return;
    Balloon("Hide");
    // Clearing comes before goToLogin, so the login opens without the old records. With no
    // goToLogin set, the click only clears.
    if (clearAllData) {
        clearAllData();
    } else if (auto* profile = VNTools::Profile()) {
        profile->ClearAllData();
    }
    if (goToLogin) goToLogin();
}
