#pragma once
#include <string>

#include "platform/engine/Event.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/TextEditModel.h"

namespace platform::ui {

// A one-line text box. Tapping it selects it (InputService::selected), and then typed text, the
// editing keys (backspace, delete, arrows with shift to select, home, end, control + A / C / X / V)
// and Return (ends the edit) go to it. The text is shown as typed, never as rich text, or masked in
// a password field; the placeholder shows while it is empty.
class InputField : public Selectable, public ISelectHandler, public ITextInputHandler {
  public:
    enum class ContentType { Standard, Password };

    engine::Ref<Label> textComponent;
    engine::Ref<Graphic> placeholder;
    ContentType contentType = ContentType::Standard;
    char32_t asteriskChar = U'*';
    float caretBlinkRate = 0.85f;  // blinks a second; 0 keeps the caret on
    float caretWidth = 3;
    engine::Color caretColor{0.2f, 0.2f, 0.2f, 1};
    engine::Color selectionColor{0.66f, 0.8f, 1, 0.75f};

    engine::Event<const std::string&> onValueChanged;
    engine::Event<const std::string&> onEndEdit;

    const std::string& text() const { return model_.text(); }
    // Sets the text (cleaned, cut to the limit) and raises onValueChanged when it changed.
    void setText(std::string_view utf8);
    void SetTextWithoutNotify(std::string_view utf8);
    int characterLimit() const { return model_.characterLimit(); }
    void setCharacterLimit(int limit);
    bool isFocused() const { return focused_; }
    const TextEditModel& model() const { return model_; }
    // What the text component shows.
    std::string displayText() const;

    void Awake() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnPointerDown(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnTextInput(const std::string& utf8) override;
    void OnKeyDown(Key key, KeyModifiers modifiers) override;

  private:
    void Changed(const std::string& before);
    void UpdateVisuals();
    float PrefixWidth(int codePoints) const;
    int CaretFromPosition(float canvasX) const;
    float TextStartX(float fullWidth) const;
    Image* MakeMarker(const char* name);

    TextEditModel model_;
    bool focused_ = false;
    float blinkStart_ = 0;
    engine::Ref<Image> caret_;
    engine::Ref<Image> selection_;
};

}  // namespace platform::ui
