#pragma once
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"

namespace platform::ui {
class Label;
}

// The shared modal message: a header, a text, and either its answer buttons or a waiting animation.
class MessageView : public BaseView {
  public:
    std::vector<platform::engine::Ref<platform::ui::Button>> buttons;
    platform::engine::Ref<platform::ui::Label> _HeaderText;
    platform::engine::Ref<platform::ui::Label> _DescText;
    platform::engine::Ref<platform::engine::GameObject> loadingAnim;
    bool active = false;

    void ShowResult(const std::string& header, const std::string& text);
    void ShowMessage(const std::string& header, const std::string& text, bool loading);
    void CloseMessage(bool playCloseSound);
    // The buttons instead of the waiting animation.
    void FixButtons() { SetLoading(false); }

    // Ready from its wake, so a message asked for in the frame the hub is built still shows.
    void Awake() override { Init(); }

  protected:
    void CheckOpenPanel() override {}
    void CheckClosePanel() override { active = false; }

  private:
    void SetLoading(bool loading);
};
