#pragma once
#include <string>
#include <utility>
#include <vector>

#include "match/engine/EngineEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"

class BaseView;
namespace platform::anim {
class Animator;
}
namespace platform::engine {
class GameObject;
class World;
}  // namespace platform::engine
namespace platform::ui {
class Button;
class Image;
class Label;
class RectTransform;
}  // namespace platform::ui

namespace Varnel::Games {

class GameInteractionsView;
struct PlayerControls;

// The tutorial overlay of a match: a balloon with one text per step, pointing fingers, dimmed or lit
// hand cards and held controls, over a real match against bots. Idle outside a tutorial match, where
// kindOfTutorial stays none; the match flow, the bots and the local controls read it.
class TutorialView : public platform::engine::Component {
  public:
    // The next step, which is also the index of the next balloon text.
    int tutorialIndex = 0;
    KindOfTutorial kindOfTutorial = KindOfTutorial::none;

    platform::engine::Ref<platform::ui::Label> _textBalloon;
    platform::engine::Ref<platform::engine::GameObject> _panelBalloon;
    platform::engine::Ref<platform::anim::Animator> _FingerUIImage;
    platform::engine::Ref<platform::anim::Animator> _FingerGameImage;
    platform::engine::Ref<platform::engine::GameObject> _ClickToContinueObj;
    // Interface anchors 1 to 6 and table anchors 1 to 4.
    std::vector<platform::engine::Ref<platform::ui::RectTransform>> _rectTutorial;
    std::vector<platform::engine::Ref<platform::ui::RectTransform>> _transformTutorial;
    platform::engine::Ref<platform::ui::Button> _ClickButton;
    platform::engine::Ref<platform::ui::Button> _SkipButton;
    std::vector<platform::engine::Ref<platform::ui::Button>> interactableObjs;
    std::vector<platform::engine::Ref<platform::ui::Image>> myCards;
    // Element 0 dims a hand card, element 1 lights it.
    std::vector<platform::engine::Color> OnOffColors{platform::engine::Color{0.45f, 0.45f, 0.45f, 1},
                                                     platform::engine::Color::White()};
    platform::engine::Ref<GameInteractionsView> gameInteractionsViewRed;
    platform::engine::Ref<GameInteractionsView> gameInteractionsViewBlue;
    // The sign-in choice offered when the first tutorial ends.
    platform::engine::Ref<BaseView> loginGameAccountView;
    bool endGameCalled = false;
    // Seconds since the last step, counted while below half a second.
    float delayToClick = 0;
    std::vector<std::string> tutorial01;
    std::vector<std::string> tutorialPaulistaClean;
    std::vector<std::string> tutorialPaulistaDirty;
    std::vector<std::string> tutorialMineiro;
    bool skiped = false;

    TutorialView();

    bool InTutorial() const { return kindOfTutorial != KindOfTutorial::none; }
    // The texts of the running tutorial (none outside one).
    const std::vector<std::string>& Texts() const;

    // A dealt card reached the local hand: the first one of a tutorial match starts it.
    void StartFirstTutorial();
    // The continue button: the next step, unless the last one came less than 0.4 s ago.
    void ClickButton();
    void CallTutorial() { ClickButton(); }
    // The local player answered a move, or released a covered card at the cover step.
    void Continue01();
    void SkiptTutorial();
    void ShowBalloon(bool show);
    void CheckTutorial(int step);

    // The saved game mode and variant decide the tutorial, as on wake.
    static KindOfTutorial KindFromSaved(const std::string& gameMode, const std::string& trucoMode);

    // The overlay's tree (continue area, balloon with its text, continue sign and skip button,
    // fingers, anchors) under a UI parent of the 1080 x 1920 reference; binds the two buttons.
    void BuildOverlay(platform::engine::World& world, platform::engine::GameObject& parent);
    // The hand card images and the held controls of the local player's controls.
    void UseControls(const PlayerControls& controls);

    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void SetClickToContinueObj(bool on);
    void SetMyCards(int index, bool on);
    void SetAllCards(bool on);
    void SetInteractableObjects(bool on);
    void SetFingerUI(bool on);
    void SetFingerGame(bool on);
    void SetCanvasUI(int anchor);
    void SetCanvasGame(int anchor);
    void FingerUITrigger(const char* trigger);
    void FirstTutorialStep(int step);
    void RulesTutorialStep(int step);
    void EndTutorial();
    void BindButtons();
    static void Reparent(platform::engine::GameObject& finger, platform::ui::RectTransform* anchor);

    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
    // Whether each hand card is lit, kept while a tutorial runs so a card dealt later looks the same.
    std::vector<bool> lit_;
};

}  // namespace Varnel::Games
