#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "playerdata/records/RecordEnums.h"

namespace platform::ui {
class Button;
class Dropdown;
class Image;
class InputField;
class Label;
}  // namespace platform::ui
class RewardVideoController;

// What the developer scene's hub and panels share: button handlers removed with the component,
// and a toast for a refused input.
class MasterPanel : public platform::engine::Component {
  public:
    void OnDestroy() override;

  protected:
    void Bind(platform::ui::Button* button, std::function<void()> handler);
    static void Toast(std::string_view text);
    // The number of an input, else a log line and a toast (the action then changes nothing).
    static std::optional<std::int32_t> Number(platform::ui::InputField* field);

  private:
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};

// The developer scene's hub: each panel button shows the panel of its name and hides the others;
// the reload button goes back to the menu.
class GameMasterView : public MasterPanel {
  public:
    platform::engine::Ref<platform::ui::Button> _ReloadButton;
    // In the order of MasterRules::kPanelNames.
    std::array<platform::engine::Ref<platform::ui::Button>, 12> panelButtons;
    std::vector<platform::engine::Ref<platform::engine::GameObject>> objPanels;

    void ShowPanel(std::string_view name);
    void HidePanels();
    static void ReloadMenu();

    void Start() override;
};

// A character's record: unlock, load, save, reset. The id is typed as the character's number.
class PlayersMasterView : public MasterPanel {
  public:
    platform::engine::Ref<platform::ui::InputField> _IdInput, _PointsInput, _LevelInput;
    platform::engine::Ref<platform::ui::Button> _UnlockButton, _LoadButton, _SaveButton, _ResetButton,
        _UnlockVoicesButton, _BetaButton;
    platform::engine::Ref<platform::ui::Image> _PlayerImage;
    platform::engine::Ref<platform::ui::Label> _BetaText;

    void Unlock();
    void Load();
    void Save();
    void Reset();

    void Start() override;

  private:
    std::optional<RadivuririEnum> Character();
};

// The trophy road's points and its last collect.
class TrophyMasterView : public MasterPanel {
  public:
    platform::engine::Ref<platform::ui::Button> _UpdateButton, _ResetButton;
    platform::engine::Ref<platform::ui::InputField> _TrophyInput, _LastCollectInput;
    platform::engine::Ref<platform::ui::Image> _LastItemImage;

    // What the panel shows on waking: the points, the tier, the last item's picture.
    void Refresh();
    void UpdateTrophies();
    void ResetTrophies();

    void Start() override;
    void OnEnable() override;
};

// The ads controllers by hand.
class MasterAdsView : public MasterPanel {
  public:
    platform::engine::Ref<platform::ui::Button> _BannerButton, _InterstitialButton, _RewardedButton,
        _StopBannerButton, _LoadInterstitialButton, _StopRewardedButton;

    void ShowBanner();
    void HideBanner();
    void ShowInterstitial();
    void LoadInterstitial();
    // A rewarded video with the id None; the toast names the id it handed back.
    void ShowRewarded();
    void StopRewarded();

    void Start() override;
    void OnDestroy() override;

  private:
    platform::engine::Ref<RewardVideoController> rewarded_;
    platform::engine::Event<std::int32_t>::Token rewardToken_ = 0;
};

// The missions' tools: only the number check and the way back to the menu do anything.
class MissionMasterView : public MasterPanel {
  public:
    platform::engine::Ref<platform::ui::Button> _UpdateDataButton, _ResetButton, _ReloadSceneButton,
        _UpdateDayTimeButton, _DefaultPopupButton;
    platform::engine::Ref<platform::ui::Dropdown> _ItemDropdown, _SituationDropdown;
    platform::engine::Ref<platform::ui::InputField> _NumberInput;

    void UpdateData();

    void Start() override;
    // Both dropdowns start empty at each opening.
    void OnEnable() override;
};

class NotificationsMasterView : public MasterPanel {
  public:
    platform::engine::Ref<platform::ui::Button> _SendButton;
    void Send();
    void Start() override;
};

// The frame-rate counter: the frames since it started over the seconds since then, every frame.
class VNProfiler : public platform::engine::Component {
  public:
    platform::engine::Ref<platform::ui::Label> _fpsText;
    float avgFrameRate = 0;

    void Start() override;
    void Update() override;

  private:
    std::int64_t startFrame_ = 0;
    double startTime_ = 0;
};
