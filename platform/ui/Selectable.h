#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Ref.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/Graphic.h"

namespace platform::ui {

// The base of controls the player presses: interactable (and the canvas groups above agree), a
// visual state, and a colour-tint transition of its target graphic between states.
class Selectable : public engine::Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
  public:
    enum class Transition { None, ColorTint };
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    struct ColorBlock {
        engine::Color normalColor{1, 1, 1, 1};
        engine::Color highlightedColor{0.96f, 0.96f, 0.96f, 1};
        engine::Color pressedColor{0.784f, 0.784f, 0.784f, 1};
        engine::Color selectedColor{0.96f, 0.96f, 0.96f, 1};
        engine::Color disabledColor{0.784f, 0.784f, 0.784f, 0.502f};
        float colorMultiplier = 1;
        float fadeDuration = 0.1f;
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // Null: the first graphic on the same object.
    engine::Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void setInteractable(bool value);
    // Interactable, and no canvas group above says otherwise.
    bool IsInteractable() const;
    SelectionState currentSelectionState() const { return state_; }

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;

  protected:
    // Moves the visuals to a state; `instant` skips the fade. Controls with several graphics override it.
    virtual void DoStateTransition(SelectionState state, bool instant);
    // The state's colour from the colour block, times its multiplier.
    engine::Color TintFor(SelectionState state) const;
    // Re-evaluates the state and transitions when it changed.
    void Refresh(bool instant);
    bool isPointerDown() const { return pointerDown_; }

  private:
    SelectionState Evaluate() const;
    bool interactable_ = true;
    bool pointerDown_ = false;
    bool pointerInside_ = false;
    SelectionState state_ = SelectionState::Normal;
    bool applied_ = false;
};

}  // namespace platform::ui
