/*
 * Keeps an option list and a picked index, and builds one tappable row object per option whenever
 * the list opens. A tap toggles between Show and Hide; a row's tap sets the value and then hides
 * the list. Anything that changes the options or the index ends in RefreshCaption, so the caption
 * follows the state. The index is either -1 or a valid position in the options, which lets
 * RefreshCaption index them without a range check.
 */
#include "platform/ui/Dropdown.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

namespace platform::ui {

void Dropdown::ClearOptions() {
    options_.clear();
    value_ = -1;
    if (expanded_) Hide();
    RefreshCaption();
}

void Dropdown::AddOptions(const std::vector<std::string>& options) {
    options_.insert(options_.end(), options.begin(), options.end());
    // A list that had nothing to pick now shows its first option.
    if (value_ < 0 && !options_.empty()) value_ = 0;
    // Rows are built from the options only in Show, so an open list has to be rebuilt to include
    // the new ones.
    if (expanded_) Show();
    RefreshCaption();
}

int Dropdown::Clamp(int value) const {
    if (options_.empty()) return -1;
    return std::clamp(value, 0, static_cast<int>(options_.size()) - 1);
}

void Dropdown::setValue(int value) {
    // Compares after clamping, so with three options a call with 9 while 2 is picked counts as no
    // change and raises nothing.
    int next = Clamp(value);
    if (next == value_) return;
    SetValueWithoutNotify(next);
    onValueChanged.Invoke(value_);
}

void Dropdown::SetValueWithoutNotify(int value) {
    value_ = Clamp(value);
    RefreshCaption();
}

void Dropdown::RefreshCaption() {
    if (auto* caption = captionText.Get()) caption->setText(value_ >= 0 ? options_[value_] : std::string());
}

// Rows go at the end of the frame (a row may be the one whose tap is being handled); until then
// they are shut so they neither draw nor take taps.
void Dropdown::DropRows() {
    for (auto& row : rows_)
        if (auto* go = row.Get()) {
            go->SetActive(false);
            world().Destroy(go);
        }
    rows_.clear();
}

void Dropdown::Show() {
    auto* rect = list.Get();
    if (!rect) return;
    // Show may run while already open, as AddOptions does, so the old rows are dropped before new
    // ones are added.
    DropRows();
    auto& parent = rect->gameObject();
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
        auto* row = world().CreateGameObject("Item " + std::to_string(i), &parent);
        rows_.emplace_back(row);
        // Each row is anchored to the top edge and stretched across the width. With itemHeight 80,
        // row 2 sits 160 below the top and is 76 high, leaving a gap of 4.
        row->AddComponent<RectTransform>()->Configure(
            {0, 1}, {1, 1}, {0.5f, 1}, {0, -itemHeight * static_cast<float>(i)}, {0, itemHeight - 4});
        auto* back = row->AddComponent<Image>();
        back->color = itemColor;
        auto* button = row->AddComponent<Button>();
        button->targetGraphic = back;
        // The handler holds a Ref and checks it at tap time rather than capturing a raw pointer to
        // the dropdown.
        engine::Ref<Dropdown> self(this);
        button->onClick.Add([self, i] {
            if (auto* d = self.Get()) {
                d->setValue(i);
                d->Hide();
            }
        });
        auto* textObject = world().CreateGameObject("Text", row);
        textObject->AddComponent<RectTransform>()->Configure({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-32, 0});
        auto* text = textObject->AddComponent<Label>();
        if (auto* caption = captionText.Get()) {
            text->setFont(caption->font());
            text->setFontSize(caption->fontSize());
            text->color = caption->color;
            text->setAlignment(caption->alignment());
            text->setVerticalAlignment(caption->verticalAlignment());
        }
        text->setText(options_[i]);
    }
    parent.SetActive(true);
    expanded_ = true;
}

void Dropdown::Hide() {
    expanded_ = false;
    DropRows();
    if (auto* rect = list.Get()) rect->gameObject().SetActive(false);
}

void Dropdown::Start() {
    Selectable::Start();
    RefreshCaption();
    // Show may have been called before Start; a list opened that way stays open.
    if (!expanded_)
        if (auto* rect = list.Get()) rect->gameObject().SetActive(false);
}

void Dropdown::OnDisable() {
    Selectable::OnDisable();
    if (expanded_) Hide();
}

void Dropdown::OnPointerClick(PointerEventData& data) {
    if (data.button != PointerEventData::Button::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    if (expanded_)
        Hide();
    else
        Show();
}

}  // namespace platform::ui
