#pragma once
#include <array>
#include <string>
#include <vector>

#include "framework/sceneflow/TrucoScene.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace Varnel::BaseNetworking {
class NetConnection;
class NetMatchMaker;
}  // namespace Varnel::BaseNetworking
namespace platform::ui {
class Label;
class Slider;
}  // namespace platform::ui
class DeveloperStackPanel;

// The developer scene's tools under its hub: change shell with either fade, join the offline room,
// stack three panels, try the messages, the toast and the achievement banners, the push prompt,
// sign out, and set the three volumes.
class DeveloperPanel : public platform::engine::Component {
  public:
    // Builds the panel's tree under `root` (a canvas), below the developer scene's hub.
    static DeveloperPanel& Build(platform::engine::World& world, platform::engine::GameObject& root);

    // Optional: without the room services the offline room cannot be joined.
    void Constructor(Varnel::BaseNetworking::NetConnection* connection,
                     Varnel::BaseNetworking::NetMatchMaker* matchMaker);

    LoadingType fade = LoadingType::fadeLoading;
    UiLayout layout;
    std::array<platform::engine::Ref<DeveloperStackPanel>, 3> panels;

    void GoTo(TrucoScene target);
    void ToggleFade();
    void JoinOffline();
    void OpenPanels();
    void CloseAll();
    void ShowMessage();
    void ShowWaiting();
    void ShowToast();
    void ShowAchievements();
    void NextMusic();
    // The push-schedule prompt (the scene's copy of the menu's).
    void ShowPushPrompt();
    void SignOut();

    // Actions of the layout that no handler took (a layout mistake).
    const std::vector<std::string>& unboundActions() const { return unbound_; }

    void Start() override;
    void OnDestroy() override;

  private:
    void Bind(const char* action, void (DeveloperPanel::*method)());
    void BindVolume(const char* slider, int kind);

    Varnel::BaseNetworking::NetConnection* connection_ = nullptr;
    Varnel::BaseNetworking::NetMatchMaker* matchMaker_ = nullptr;
    std::vector<
        std::pair<platform::engine::Ref<platform::engine::Component>, platform::engine::Event<>::Token>>
        clicks_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Slider>, platform::engine::Event<float>::Token>>
        slides_;
    std::vector<std::string> bound_, unbound_;
};
