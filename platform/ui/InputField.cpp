/*
 * Runs a one-line text field on top of a TextEditModel, which holds the text, caret and selection.
 * Text and keys arrive from InputService while the field is its selected object: selecting sets
 * focused_, edits then change the model, and Changed redraws and notifies. UpdateVisuals derives
 * the label text, placeholder, caret and selection bar from the model, and LateUpdate repeats it
 * so that blinking and direct writes to public fields show. Return, a tap elsewhere or disabling
 * the field clears the selection, which ends the edit.
 */
#include "platform/ui/InputField.h"

#include <SDL.h>

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Renderer.h"
#include "platform/ui/InputService.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

// The label is set up only if textComponent is already assigned; when it is assigned later, Awake
// has to run again.
void InputField::Awake() {
    Selectable::Awake();
    if (auto* label = textComponent.Get()) {
        // What the player typed is shown as typed: no tags.
        label->setRichText(false);
        // PrefixWidth measures without wrapping, so a wrapped label would show letters away from
        // the computed caret.
        label->setWrap(false);
    }
}

void InputField::setText(std::string_view utf8) {
    std::string before = model_.text();
    model_.SetText(utf8);
    Changed(before);
}

// Listeners are not called, so a listener can rewrite the text through this without being
// re-entered.
void InputField::SetTextWithoutNotify(std::string_view utf8) {
    model_.SetText(utf8);
    UpdateVisuals();
}

// Goes through Changed because a lower limit can shorten the text already there, which listeners
// must hear about.
void InputField::setCharacterLimit(int limit) {
    std::string before = model_.text();
    model_.setCharacterLimit(limit);
    Changed(before);
}

std::string InputField::displayText() const {
    return contentType == ContentType::Password ? model_.Masked(asteriskChar) : model_.text();
}

// Shared tail of the edits; `before` is the text from before the edit. A mere caret move redraws
// but raises nothing. The label is updated before listeners run, and restarting the blink keeps
// the caret lit while typing.
void InputField::Changed(const std::string& before) {
    blinkStart_ = world().clock().unscaledTime();
    UpdateVisuals();
    if (model_.text() != before) onValueChanged.Invoke(model_.text());
}

// A non-interactable field may be the selected object but does not gain focus, so OnDeselect later
// returns early and raises no onEndEdit.
void InputField::OnSelect() {
    if (!IsInteractable()) return;
    focused_ = true;
    blinkStart_ = world().clock().unscaledTime();
    Refresh(false);
    UpdateVisuals();
}

void InputField::OnDeselect() {
    if (!focused_) return;
    focused_ = false;
    Refresh(false);
    UpdateVisuals();
    onEndEdit.Invoke(model_.text());
}

// Deselecting goes through the service, and only if this object is the selected one, so another
// field's edit is left alone. focused_ is then cleared directly too, for when the service is gone.
void InputField::OnDisable() {
    if (auto* input = world().FindService<InputService>(); input && input->selected() == &gameObject())
        input->SetSelected(nullptr);
    focused_ = false;
    Selectable::OnDisable();
}

void InputField::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    // InputService::Down selects before it delivers the press, so the tap that focuses the field
    // also places the caret.
    if (!focused_) return;
    model_.SetCaret(CaretFromPosition(data.position.x));
    blinkStart_ = world().clock().unscaledTime();
    UpdateVisuals();
}

void InputField::OnTextInput(const std::string& utf8) {
    if (!focused_ || !IsInteractable()) return;
    std::string before = model_.text();
    if (model_.Insert(utf8)) Changed(before);
}

void InputField::OnKeyDown(Key key, KeyModifiers m) {
    if (!focused_ || !IsInteractable()) return;
    std::string before = model_.text();
    switch (key) {
        case Key::Backspace:
            model_.Backspace();
            break;
        case Key::Delete:
            model_.Delete();
            break;
        case Key::Left:
            model_.MoveLeft(m.shift);
            break;
        case Key::Right:
            model_.MoveRight(m.shift);
            break;
        case Key::Home:
        case Key::Up:
            model_.Home(m.shift);
            break;
        case Key::End:
        case Key::Down:
            model_.End(m.shift);
            break;
        case Key::A:
            if (m.control) model_.SelectAll();
            break;
        // Cut shares the copy condition, so in a password field it neither copies nor deletes.
        case Key::C:
        case Key::X:
            // A password is never copied out.
            if (m.control && model_.hasSelection() && contentType != ContentType::Password) {
                SDL_SetClipboardText(model_.selectedText().c_str());
                if (key == Key::X) model_.Backspace();
            }
            break;
        case Key::V:
            if (m.control && SDL_HasClipboardText()) {
                // SDL returns a buffer the caller owns, to be released with SDL_free once the
                // model has taken the text.
                char* clip = SDL_GetClipboardText();
                if (clip) {
                    model_.Insert(clip);
                    SDL_free(clip);
                }
            }
            break;
        // Deselecting leads back to OnDeselect, which raises onEndEdit. The text is unchanged, so
        // Changed is skipped.
        case Key::Return:
            if (auto* input = world().FindService<InputService>()) input->SetSelected(nullptr);
            return;
        default:
            return;
    }
    Changed(before);
}

// Width in the label's local units of the first `codePoints` characters as shown, using the
// label's own font settings. Zero without a label or for a count of zero or less.
float InputField::PrefixWidth(int codePoints) const {
    auto* label = textComponent.Get();
    if (!label || codePoints <= 0) return 0;
    render::TextSettings s;
    s.font = label->font();
    s.size = label->fontSize();
    s.bold = label->bold();
    s.italic = label->italic();
    s.richText = false;
    s.wrap = false;
    // The first `codePoints` of what is shown.
    TextEditModel view;
    // Byte offsets must come from the shown text: a mask character can take a different number of
    // bytes than the letter it hides.
    view.SetText(displayText());
    s.text = view.text().substr(0, view.ByteOffset(codePoints));
    return world().Service<render::Renderer>().text().Measure(s).x;
}

// Local x where the text begins. Needs a label with a rectangle; callers check both. Centred
// example: r.x -290, width 580 and text 100 wide give -290 + 240 = -50.
float InputField::TextStartX(float fullWidth) const {
    auto* label = textComponent.Get();
    auto r = label->rectTransform()->rect();
    switch (label->alignment()) {
        case render::HorizontalAlign::Center:
            return r.x + (r.width - fullWidth) / 2;
        case render::HorizontalAlign::Right:
            return r.x + r.width - fullWidth;
        default:
            return r.x;
    }
}

int InputField::CaretFromPosition(float canvasX) const {
    auto* label = textComponent.Get();
    if (!label || !label->rectTransform()) return model_.length();
    auto* rt = label->rectTransform();
    Vector2 corners[4];
    rt->GetWorldCorners(corners);
    float width = corners[2].x - corners[0].x;
    float localWidth = rt->rect().width;
    // Undoes the scaling between canvas and local units. A label 580 wide locally but 290 on the
    // canvas has scale 0.5, so a tap 145 from its left corner lies 290 local units in.
    float scale = localWidth > 0 ? width / localWidth : 1;
    float x = (canvasX - corners[0].x) / (scale > 0 ? scale : 1) + rt->rect().x;
    float start = TextStartX(PrefixWidth(model_.length()));
    int best = 0;
    float bestDistance = std::abs(x - start);
    for (int i = 1; i <= model_.length(); ++i) {
        float d = std::abs(x - (start + PrefixWidth(i)));
        // Strictly less, so a tap exactly between two positions takes the earlier one.
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

Image* InputField::MakeMarker(const char* name) {
    auto* label = textComponent.Get();
    auto* go = world().CreateGameObject(name, &label->gameObject());
    // Added first: while a scene builds, components do not wake, so the image would have no rectangle.
    go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<Image>();
    // Otherwise a tap on the caret or selection bar would hit the marker instead of the field.
    image->raycastTarget = false;
    return image;
}

void InputField::LateUpdate() {
    Selectable::LateUpdate();
    UpdateVisuals();
}

void InputField::UpdateVisuals() {
    auto* label = textComponent.Get();
    if (!label || !label->rectTransform()) return;
    label->setText(displayText());
    if (auto* p = placeholder.Get()) p->setEnabled(model_.length() == 0);
    if (!caret_) caret_ = MakeMarker("Caret");
    if (!selection_) selection_ = MakeMarker("Selection");

    auto r = label->rectTransform()->rect();
    // The line is 1.2 times the font size but no taller than the rectangle: font 40 gives 48, and
    // centred in a height of 90 it starts 21 above the bottom.
    float lineHeight = std::min(r.height, label->fontSize() * 1.2f);
    float y = r.y + (r.height - lineHeight) / 2;
    if (label->verticalAlignment() == render::VerticalAlign::Top) y = r.y + r.height - lineHeight;
    if (label->verticalAlignment() == render::VerticalAlign::Bottom) y = r.y;
    float start = TextStartX(PrefixWidth(model_.length()));
    // Markers are children of the text: place them in its local space through anchors at its pivot.
    Vector2 pivot = label->rectTransform()->pivot();
    auto place = [&](Image& marker, float x0, float x1) {
        marker.rectTransform()->Configure(pivot, pivot, {0, 0}, {x0, y},
                                          {std::max(0.0f, x1 - x0), lineHeight});
    };

    float now = world().clock().unscaledTime();
    // Each blink is half on, half off. At a rate of 0.85 the caret shows for about 0.59 s: after
    // 0.5 s the value is 0.85, on; after 1 s it is 1.7, off.
    bool blinkOn = caretBlinkRate <= 0 || std::fmod((now - blinkStart_) * caretBlinkRate * 2, 2.0f) < 1;
    float caretX = start + PrefixWidth(model_.caret());
    caret_->color = caretColor;
    place(*caret_, caretX - caretWidth / 2, caretX + caretWidth / 2);
    caret_->setEnabled(focused_ && blinkOn && !model_.hasSelection());
    selection_->color = selectionColor;
    place(*selection_, start + PrefixWidth(model_.selectionStart()),
          start + PrefixWidth(model_.selectionEnd()));
    selection_->setEnabled(focused_ && model_.hasSelection());
}

}  // namespace platform::ui
