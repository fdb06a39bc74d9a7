#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/ui/Button.h"
#include "playerdata/signin/SignInServices.h"

// The login screen's new-game entry: resets the newcomer's local copies when the scene starts and
// starts one anonymous sign-in per press until a failure clears the mark.
class LoginsController : public platform::engine::Component {
  public:
    platform::ui::Button* _NewGameButton = nullptr;
    bool clicked = false;

    void SetServices(std::shared_ptr<ISignInScenes> scenes, std::shared_ptr<IAnonymousSignIn> signIn) {
        scenes_ = std::move(scenes);
        signIn_ = std::move(signIn);
    }

    void Start() override;
    void OnDestroy() override;
    void NewGameButton();
    // The failed sign-in or creation: the overlay goes and the button may be pressed again.
    void OnExternalSignInErrors();

  private:
    std::shared_ptr<ISignInScenes> scenes_;
    std::shared_ptr<IAnonymousSignIn> signIn_;
    // A handle: the button may go first when the scene is torn down.
    platform::engine::Ref<platform::ui::Button> attached_;
};
