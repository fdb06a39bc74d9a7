#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/render/Sprite.h"
#include "platform/ui/EventHandlers.h"

namespace platform::ui {
class Image;
}

namespace Varnel::Games {

class TutorialView;
class UIPlayerController;

// One card of the local hand: a touch plays it unless it went more than 5 units below its start; a
// sideways move of more than 15 units from the second round on turns it face down (or up again)
// instead, and that touch plays nothing.
class CardButton : public platform::engine::Component,
                   public platform::ui::IDragHandler,
                   public platform::ui::IPointerDownHandler,
                   public platform::ui::IPointerUpHandler {
  public:
    static constexpr float kBelowLimit = 5;
    static constexpr float kSideLimit = 15;
    static constexpr float kDropScale = 1.2f;

    int cardIndex = 0;
    bool hiddingCard = false;
    platform::engine::Ref<platform::ui::Image> cardImage;
    std::shared_ptr<platform::render::Sprite> backgroundCard;
    std::shared_ptr<platform::render::Sprite> backupCard;
    platform::engine::Ref<UIPlayerController> _UIPlayerController;
    platform::engine::Vector3 startPosition;
    platform::engine::Vector3 currentPosition;
    bool dropCard = false;
    bool changedOnce = false;
    platform::engine::Ref<TutorialView> tutorialView;

    void OnDrag(platform::ui::PointerEventData& data) override;
    void OnPointerDown(platform::ui::PointerEventData& data) override;
    void OnPointerUp(platform::ui::PointerEventData& data) override;

    // Face up, nothing chosen in this touch.
    void ResetCard();
    // A new card in this slot: its face and the table's current back.
    void SetCard(std::shared_ptr<platform::render::Sprite> face,
                 std::shared_ptr<platform::render::Sprite> back);

    // Movement under the input's drag threshold reaches no drag handler: it is taken from the
    // pointer itself once a frame while the touch lasts.
    void Update() override;
    void OnDisable() override;

  private:
    void Evaluate(platform::engine::Vector2 position);
    void ShowSide();
    void SetScale(float scale);

    bool pressed_ = false;
    int pointerId_ = 0;
    // The pointer position already counted into currentPosition.
    platform::engine::Vector2 counted_;
};

}  // namespace Varnel::Games
