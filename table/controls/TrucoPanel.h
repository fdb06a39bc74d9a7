#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/panels/BaseView.h"
#include "match/engine/AnswerIds.h"
#include "match/engine/MatchPointInfo.h"
#include "match/engine/TrucoInfo.h"
#include "match/rules/MatchEnums.h"
#include "platform/anim/Tween.h"
#include "platform/engine/Event.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"

namespace platform::anim {
class Animator;
}
namespace platform::ui {
class Button;
class Image;
class Label;
}  // namespace platform::ui

namespace Varnel::Games {

// The answer to a truco call or to the hand at match point, with a countdown that closes the panel
// without answering (the request's own time limit then gives the default answer).
class TrucoPanel : public BaseView {
  public:
    // The character the hand at match point shows.
    static constexpr int kMatchPointCharacter = 100;

    std::function<void(TrucoAnswerId)> _onRespond;
    platform::engine::Ref<platform::ui::Image> _timerSlider;
    platform::engine::Ref<platform::ui::Image> _imagePlayer;
    platform::engine::Ref<platform::ui::Label> _timeSliderText;
    platform::engine::Ref<platform::ui::Button> _raiseButton;
    platform::engine::Ref<platform::ui::Button> _acceptButton;
    platform::engine::Ref<platform::ui::Button> _declineButton;
    platform::engine::Ref<platform::ui::Label> _messageText;
    platform::engine::Ref<platform::ui::Label> _messageUpgradeText;
    std::map<TurnPoints, std::string> _messages;
    std::map<TurnPoints, std::string> _messagesUpgrade;
    platform::anim::TweenPtr _tweener;
    platform::engine::Ref<platform::anim::Animator> animPanel;

    void TrucoRequested(TrucoInfo info, std::function<void(TrucoAnswerId)> callback);
    void MatchPointRequested(MatchPointInfo info, std::function<void(bool)> callback);
    // Hides the panel without sound and without answering.
    void ClosePanel();

    // The question and the raise label of a stake; a stake without an entry reads "---".
    std::string Message(TurnPoints stake) const;
    std::string MessageUpgrade(TurnPoints stake) const;

    void Awake() override;
    void OnDestroy() override;

  protected:
    void CheckOpenPanel() override;
    void CheckClosePanel() override;

  private:
    void Open(const std::string& question, const std::string& raiseLabel, float time,
              std::function<void(TrucoAnswerId)> callback, int characterId, bool canRaise);
    void StartCountdown(float time);
    void Answer(TrucoAnswerId answer);
    void FillMaps();

    std::vector<std::pair<platform::engine::Ref<platform::ui::Button>, platform::engine::Event<>::Token>>
        answerButtons_;
};

}  // namespace Varnel::Games
