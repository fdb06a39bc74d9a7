#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "menus/ban/BanRules.h"
#include "platform/backend/Database.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Label;
}

// Keeps the home's play button in step with the operators' moderation entries under the player's
// "Violations" node: while the newest one's ban runs, the banned button with the time left takes
// the play button's place. The time left is the ban's end minus the server clock, read each frame.
// On the hub while enabled, so every online way into a match can ask it.
class BanInfoView : public BaseView {
  public:
    std::vector<platform::engine::Ref<platform::ui::Label>> _banTimerText;
    platform::engine::Ref<platform::engine::GameObject> _bannedButton;
    platform::engine::Ref<platform::engine::GameObject> _playButton;

    bool banned() const { return endTicks_ != 0; }
    // Ticks left of the running ban at the server clock's now (0: none).
    std::int64_t RemainingTicks() const;
    // The countdown's text of the time left.
    std::string RemainingText() const;
    void CheckButton();

    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override {}

  private:
    void ViolationChanged(const platform::backend::DbEvent& event);
    void SetBanTime(const Violations& newest);
    static std::int64_t Now();

    platform::backend::DbRef DBRef_Main;
    platform::backend::ListenerHandle listener_ = 0;
    std::int64_t endTicks_ = 0;
    // A newest entry whose start was still ahead: looked at again once it comes.
    std::optional<Violations> ahead_;
};

namespace BanCheck {
// The refusal for an online way into a match while a ban runs; none otherwise (offline play is
// never asked).
std::optional<std::string> OnlineRefusal();
// Shows the refusal as a toast; true when the way in is refused.
bool RefuseOnline();
}  // namespace BanCheck
