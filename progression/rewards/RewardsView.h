#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/monetisation/RewardVideoController.h"
#include "framework/panels/BaseView.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Routine.h"
#include "progression/rewards/IBoxView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/ItensRewardLayout.h"

namespace platform::anim {
class Animator;
}
namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui
class RewardService;

// The menu's full-screen reward panel. It presents what the hub's RewardService listed, one reveal
// box per entry with a counter, or, with boxes pending, waits for a tap on each box, opens it through
// the service and presents what came out, then a summary whose coins a rewarded video doubles.
// Registered in the hub as the IRewardsPanel while it lives. Every widget is optional: the flow is a
// state machine the buttons, the animations' events and the boxes drive.
class RewardsView : public BaseView, public IRewardsPanel {
  public:
    enum class Stage { Closed, BoxOpening, BoxAnimation, Reveal, Summary };
    static constexpr float kSummaryDelay = 0.3f;
    static constexpr int kPoolSize = 6;
    static constexpr std::int32_t kDoubleCoinsVideo = 5;

    platform::engine::Ref<platform::engine::GameObject> rectItens;
    platform::engine::Ref<platform::anim::Animator> animShowBox;
    platform::engine::Ref<platform::anim::Animator> animShowColectedItem;
    platform::engine::Ref<platform::engine::GameObject> _PanelCollectItem;
    platform::engine::Ref<platform::engine::GameObject> _PanelOverrallItem;
    platform::engine::Ref<platform::engine::GameObject> _PanelOpenBox;
    // Makes one summary cell under the given object; null when it could not.
    std::function<ItensRewardLayout*(platform::engine::GameObject& parent)> _itemLayout;
    // Components that are IBoxViews.
    std::vector<platform::engine::Ref<platform::engine::Component>> _panelsCollectItens;
    platform::engine::Ref<platform::ui::Button> _ButtonCollectItem;
    platform::engine::Ref<platform::ui::Button> _ButtonOpenBox;
    platform::engine::Ref<platform::ui::Button> _ButtonShowOverrall;
    platform::engine::Ref<platform::ui::Button> _ButtonDoubleCoins;
    platform::engine::Ref<platform::ui::Image> boxImage;
    platform::engine::Ref<platform::ui::Label> txtCount;

    std::int32_t countItens = 0;
    std::int32_t maxItens = 0;
    platform::engine::Ref<ItensRewardLayout> itensRewardLayout1;
    bool isOpenBox = false;
    platform::engine::Event<> OnComplete;
    std::int32_t countCoins = 0;
    // Set by a caller before OnOpen to offer the doubling of the summary's coins.
    bool activeReward = false;
    bool showInterstitials = false;
    std::string titleHeader;
    bool showCurrencies = true;
    HeaderAlign headerAlign = HeaderAlign::Center;
    // Null: the hub's.
    RewardService* rewards = nullptr;

    void OnOpen(const std::string& title, bool showCurrencies, HeaderAlign align, bool isFree,
                std::function<void()> closed = {}) override;
    bool IsOpen() const override { return stage_ != Stage::Closed; }
    void OfferDoubling() override { activeReward = true; }

    // The box button: opens the oldest pending box; inert until its animation has ended.
    void OpenBox();
    void ShowItem();
    void OnClickNext();
    void CallNextItem();
    void OnClose();
    void ShowOverrall();
    void DoubleCoins();
    void OnRewardedFinish(std::int32_t id);
    void OnRewardedLoaded();

    Stage stage() const { return stage_; }
    // The next-item animation was asked for and has not ended yet.
    bool Advancing() const { return advancing_; }
    const std::vector<platform::engine::Ref<ItensRewardLayout>>& ItensObj() const { return itensObj_; }
    // The doubling button is shown and can be tapped.
    bool DoublingInteractive() const;
    RewardService* Service() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    platform::engine::Routine ShowOverrallRoutine();
    void ShowEntry();
    void BoxOpening();
    void FinishClose();
    void HideBoxes();
    void RefreshDoubleButton();
    void MakePool();
    ItensRewardLayout* TakeCell();
    void ReturnCells();
    void Subscribe();
    void Unsubscribe();
    void PlayMenuMusicIfQuiet();

    Stage stage_ = Stage::Closed;
    bool advancing_ = false;
    bool offerDoubling_ = false;
    bool videoAsked_ = false;
    bool poolMade_ = false;
    std::function<void()> closed_;
    std::vector<platform::engine::Ref<ItensRewardLayout>> pool_;
    std::vector<platform::engine::Ref<ItensRewardLayout>> itensObj_;
    // The doubling of the summary on screen: paid at most once.
    std::shared_ptr<bool> doublePaid_;
    int summaries_ = 0;
    platform::engine::RoutineHandle summary_;
    RewardVideoListener videos_;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
