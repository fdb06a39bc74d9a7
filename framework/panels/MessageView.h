#pragma once
#include <functional>
#include <string>
#include <vector>

#include "framework/panels/BaseView.h"

namespace platform::ui {
class Label;
}

// The shared modal message: a header, a text, and either its answer buttons or a waiting animation.
class MessageView : public BaseView {
  public:
    // The index in `buttons` of the button the player pressed.
    using Answer = std::function<void(int button)>;

    std::vector<platform::engine::Ref<platform::ui::Button>> buttons;
    platform::engine::Ref<platform::ui::Label> _HeaderText;
    platform::engine::Ref<platform::ui::Label> _DescText;
    platform::engine::Ref<platform::engine::GameObject> loadingAnim;
    bool active = false;

    void ShowResult(const std::string& header, const std::string& text);
    // With its buttons; `onAnswer` hears which one closes this message (not a later message's).
    void ShowResult(const std::string& header, const std::string& text, Answer onAnswer);
    // One dialog at a time: the connection-error panel goes when a message opens.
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
    void Answered(int button);

    Answer onAnswer_;
    bool answersWired_ = false;
};
