#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::anim {
class Animator;
}
namespace platform::render {
class Sprite;
}
namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
namespace Varnel::Games {
class LoginGameAccountView;
}

// The first-run story: seven pages, each a picture and a balloon whose text is typed out with a
// typing sound, paged by the next button ("n/7"). After the seventh page the choice panel offers
// the tutorial, skipping it (the sign-in choice) or the login; the first way taken is the only one.
class CutsceneController : public platform::engine::Component {
  public:
    static constexpr float kFirstPause = 1.0f;
    static constexpr float kCharacterStep = 0.01f;

    platform::engine::Ref<platform::ui::Image> _currentImage;
    std::vector<std::shared_ptr<platform::render::Sprite>> _cutsceneSprites;
    std::vector<std::string> _cutsceneTextOptions;
    platform::engine::Ref<platform::ui::Button> _nextCutsceneButton;
    platform::engine::Ref<platform::ui::Label> _buttonText;
    platform::engine::Ref<platform::ui::Label> _dialog;
    platform::engine::Ref<platform::anim::Animator> _animBalloon;
    platform::engine::Ref<platform::engine::GameObject> SkipPanel;
    platform::engine::Ref<platform::ui::Button> _SeeTutorialButton;
    platform::engine::Ref<platform::ui::Button> _SkipTutorialButton;
    platform::engine::Ref<platform::ui::Button> _GoToLoginButton;
    platform::engine::Ref<Varnel::Games::LoginGameAccountView> loginGameAccountView;

    // The scene's steps around the ways; empty ones ask the hub's services. The login way's
    // `goToLogin` opens the scene's login panel after the records are cleared.
    std::function<void()> resetPlayerLocal;
    std::function<void()> seeTutorial;
    std::function<void()> clearAllData;
    std::function<void()> goToLogin;

    int auxCutscene = -1;
    bool _isTextStarted = false;
    bool skipText = false;
    int strLength = 0;
    int currentCharIndex = 0;
    int aux = 0;
    bool soundOn = false;
    float timerSound = 0;
    float cooldownSound = 0.1f;
    bool newScene = false;

    void NextCutscene();
    void SeeTutorialButton();
    void SkipTutorialButton();
    void GoToLoginButton();

    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    platform::engine::Routine DisplayText(std::string text);
    void ShowTyped(int characters);
    void Balloon(const char* trigger);
    // The three ways are taken once between them.
    bool TakeWay();

    platform::engine::RoutineHandle typingRun_;
    std::string typing_;
    std::vector<std::size_t> offsets_;  // byte offset of each character of typing_, and its end
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
};
