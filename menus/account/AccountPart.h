#pragma once
#include <functional>
#include <utility>
#include <vector>

#include "platform/backend/Auth.h"
#include "platform/engine/Component.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"

namespace platform::ui {
class Button;
class CanvasGroup;
}  // namespace platform::ui
class AccountView;

// What the account screens share: the buttons they wired (unwired when they go), and the signed-in
// user as the hub's VNAuth holds it.
class AccountPart : public platform::engine::Component {
  public:
    static platform::backend::AuthUserPtr CurrentUser();
    void OnDestroy() override;

  protected:
    template <class Self>
    void Wire(const platform::engine::Ref<platform::ui::Button>& button, void (Self::*method)());
    void WireTo(const platform::engine::Ref<platform::ui::Button>& button, std::function<void()> fn);

  private:
    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        wired_;
};

// A sub-panel of the account panel, shown and hidden through its own canvas group.
class AccountSubPanel : public AccountPart {
  public:
    platform::engine::Ref<platform::ui::CanvasGroup> _canvas;
    platform::engine::Ref<AccountView> accountView;

    virtual void SetCanvas(bool active);
    bool IsOpen() const { return open_; }

  private:
    bool open_ = false;
};

template <class Self>
void AccountPart::Wire(const platform::engine::Ref<platform::ui::Button>& button, void (Self::*method)()) {
    auto* self = static_cast<Self*>(this);
    WireTo(button, [self, method] { (self->*method)(); });
}
