#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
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
class RewardVideoController;

// The developer's controls on every shell until the real screens replace it: change shell with
// either fade, join the offline room, stack three panels, try the messages, the toast and the
// achievement banners, and set the three volumes.
class DeveloperPanel : public platform::engine::Component {
  public:
    // Builds the panel's tree under `root` (a canvas) for the shell `scene`.
    static DeveloperPanel& Build(platform::engine::World& world, platform::engine::GameObject& root,
                                 TrucoScene scene);

    // The layer the panel is built on, with its corner switch that puts it away and brings it back;
    // the switch sits clear of the scene's own buttons.
    struct Layer {
        platform::engine::GameObject* layer = nullptr;
        platform::engine::GameObject* toggle = nullptr;
    };
    static Layer BuildLayer(platform::engine::World& world, platform::engine::GameObject& content,
                            TrucoScene scene);

    // Optional: without the room services the offline room cannot be joined.
    void Constructor(Varnel::BaseNetworking::NetConnection* connection,
                     Varnel::BaseNetworking::NetMatchMaker* matchMaker);

    TrucoScene scene = TrucoScene::LOGIN;
    LoadingType fade = LoadingType::fadeLoading;
    UiLayout layout;
    std::array<platform::engine::Ref<DeveloperStackPanel>, 3> panels;

    void GoTo(TrucoScene target);
    void ToggleFade();
    void JoinOffline();
    void LeaveMatch();
    void OpenPanels();
    void CloseAll();
    void ShowMessage();
    void ShowWaiting();
    void ShowToast();
    void ShowAchievements();
    void NextMusic();
    void ShowInterstitial();
    // A rewarded video with the id None; the toast names the id it handed back.
    void ShowRewardedVideo();
    // The menu's push-schedule prompt.
    void ShowPushPrompt();
    // The menu's daily wheel.
    void OpenDailyWheel();
    // The menu's castle overlay, whatever the event's state.
    void OpenCastle();
    // The menu's trophy road.
    void OpenTrophyRoad();
    void SignOut();
    // Grants a normal box and opens the reward panel on it (the menu's).
    void GrantBox();

    // Actions of the layout that no handler took (a layout mistake).
    const std::vector<std::string>& unboundActions() const { return unbound_; }

    void Start() override;
    void OnDestroy() override;

  private:
    void Bind(const char* action, void (DeveloperPanel::*method)());
    void BindVolume(const char* slider, int kind);
    void Toast(std::string_view text);

    Varnel::BaseNetworking::NetConnection* connection_ = nullptr;
    Varnel::BaseNetworking::NetMatchMaker* matchMaker_ = nullptr;
    std::vector<
        std::pair<platform::engine::Ref<platform::engine::Component>, platform::engine::Event<>::Token>>
        clicks_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Slider>, platform::engine::Event<float>::Token>>
        slides_;
    std::vector<std::string> bound_, unbound_;
    platform::engine::Ref<RewardVideoController> rewarded_;
    platform::engine::Event<std::int32_t>::Token rewardToken_ = 0;
    int devBoxes_ = 0;
};
