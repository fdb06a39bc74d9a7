#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match/engine/AnswerIds.h"
#include "match/engine/EngineEnums.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TextRenderer.h"
#include "table/seats/BalloonAnswers.h"

namespace Varnel::Games {

class MaoOnzePlayerView;
class TrucoCharacter;

// A seat's speech balloon: one content at a time (the waiting spinner, an answer icon, a voice
// line's caption, a sticker or signal, the partner's cards), hidden at once or after a while; the
// next content cancels the pending hide.
class PlayerBalloon : public platform::engine::Component {
  public:
    static constexpr float kAnswerSeconds = 2;

    platform::engine::Ref<MaoOnzePlayerView> maoOnzePlayerView;
    platform::engine::Ref<platform::render::TextRenderer> _trucoText;
    platform::engine::Ref<platform::engine::GameObject> _loadingObj;
    platform::engine::Ref<platform::render::SpriteRenderer> _answerIcon;
    platform::engine::Ref<platform::engine::GameObject> stickerInstantiated;
    // The figure whose record gives the character and skin.
    platform::engine::Ref<TrucoCharacter> playerVisuals;
    std::shared_ptr<BalloonAnswers> _answers;
    // The object that is activated to show the balloon.
    platform::engine::Ref<platform::engine::GameObject> _balloonObj;

    // Builds the balloon's objects under `parent` with the packaged art (hidden).
    static PlayerBalloon* Create(platform::engine::GameObject& parent);
    // Places the balloon beside its speaker: where it sits, whether its tail points right (the
    // speaker is to its right), and where the partner's cards show from the balloon.
    void Arrange(platform::engine::Vector3 at, bool tailRight, platform::engine::Vector3 cardsAt);

    void BeginRequest();
    void ShowCards(const std::vector<std::shared_ptr<platform::render::Sprite>>& sprites);
    void Respond(TrucoAnswerId answer);
    void ShowOkBalloon();
    void ShowNegativeBalloon();
    void HideImmediate();
    // The figure's seating hides the balloon the same way.
    void DoHide() { HideImmediate(); }
    void ShowBalloonText(const std::string& text, float seconds);
    void ShowBalloonSticker(StickersSignal signal);

    bool IsShown() const;
    bool SpinnerShown() const;
    bool CaptionShown() const;
    const std::string& Caption() const;
    bool IconShown() const;
    std::shared_ptr<platform::render::Sprite> Icon() const;
    platform::engine::GameObject* Sticker() const { return stickerInstantiated.Get(); }
    bool HidePending() const { return hideId_ != 0; }

    void Awake() override;
    void Update() override;

  private:
    void Show();
    void HideAfter(float seconds);
    void CancelHide();
    void SetSpinner(bool on);
    void ClearCaption();
    void RemoveSticker();
    void ShowIcon(TrucoAnswerId answer);

    std::uint64_t hideId_ = 0;
};

}  // namespace Varnel::Games
