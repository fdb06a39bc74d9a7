#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"
#include "platform/engine/Event.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "progression/menu/IMenuController.h"

namespace platform::ui {
class Button;
class Image;
class InputField;
class Label;
}  // namespace platform::ui

class MenuChain;
class RateGameView;

// The feedback form the rate prompt opens: the typed message goes to the report endpoint with the
// player's, the build's and the device's data. Marked sending before a report starts, so a second
// press sends nothing. Closing it lets the back key work again and closes the rate prompt silently.
class SendMailView : public BaseView {
  public:
    platform::engine::Ref<RateGameView> rateGameView;
    platform::engine::Ref<platform::ui::Button> _SendButton;
    platform::engine::Ref<platform::ui::InputField> textInput;
    platform::engine::Ref<platform::ui::Label> warningText;
    bool sending = false;

    void SendButton();
    void OnFinishEdit();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override;

  private:
    void SendMessage();
    void Sent(bool ok, const std::string& detail);

    platform::engine::Event<>::Token sendToken_ = 0;
    platform::engine::Event<const std::string&>::Token editToken_ = 0;
};

// The support form of the splash's and the login screen's report buttons. A signed-in e-mail
// account's address is filled in and locked; anyone else types one that must match the pattern.
class SupportView : public BaseView {
  public:
    platform::engine::Ref<platform::ui::InputField> _emailInput;
    platform::engine::Ref<platform::ui::Image> _EmailIcon;
    platform::engine::Ref<platform::ui::InputField> _MessageInput;
    platform::engine::Ref<platform::ui::Button> _SendMsgButton;
    // The address box's and its icon's look for an invalid (0) and a valid (1) address.
    platform::engine::Color _EmailImages[2] = {{0.83f, 0.18f, 0.18f, 1}, {0.3f, 0.69f, 0.31f, 1}};
    platform::engine::Color _InputImages[2] = {{0.45f, 0.16f, 0.16f, 1}, {0.16f, 0.38f, 0.2f, 1}};
    std::string auxText;
    bool sending = false;

    void CheckEmail();
    bool EmailIsValid(const std::string& address) const;
    void SendButton();
    void OnEndEdit();

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override {}

  private:
    void SendEmailBox();
    void Sent(bool ok, const std::string& detail);

    std::vector<std::pair<platform::engine::Ref<platform::ui::InputField>,
                          platform::engine::Event<const std::string&>::Token>>
        edits_;
    platform::engine::Event<>::Token sendToken_ = 0;
};

// The rate-the-game prompt, the menu chain's step after the map objective. Due at a menu wake with
// trophy points pending, until it opened once in this app run, and only on the first five launches
// that ask ("TimesLauch"). "AVALIAR" opens the store page, "ENVIAR OPINIÃO" the feedback form,
// "AGORA NÃO" closes; closing goes on with the chain.
class RateGameView : public BaseView, public IPopupChainStep {
  public:
    static constexpr const char* kLaunchKey = "TimesLauch";
    static constexpr std::int32_t kMaxLaunches = 6;

    std::int32_t launchCount = 0;
    bool callRateGame = false;
    platform::engine::Ref<MenuChain> menuChain;
    platform::engine::Ref<SendMailView> sendMailView;
    platform::engine::Ref<platform::ui::Button> _RateButton, _OpinionButton;

    // Counts a launch and answers whether the prompt may be offered.
    bool CanRateGame();
    // The menu's wake: the prompt is due in this visit's chain when points are pending.
    void OnMenuWake(std::int32_t pointsToReceive);
    // Hides the prompt without the close sound (the feedback form's closing).
    void CloseRateGame();
    void CallRequest() {}

    bool StartIfDue(IMenuController& chain) override;

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void Rate();
    void OpenFeedback();

    IMenuController* chain_ = nullptr;
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        clicks_;
};
