#pragma once
#include <string>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/ui/Selectable.h"

namespace platform::ui {

class Label;
class RectTransform;

// A caption button that opens a list of its options under `list`; tapping one picks it, shows it
// in the caption and shuts the list. The value is the picked option's index (-1 with no options).
class Dropdown : public Selectable, public IPointerClickHandler {
  public:
    engine::Ref<Label> captionText;
    // Holds one row per option while open, shut otherwise; the rows stack down from its top.
    engine::Ref<RectTransform> list;
    float itemHeight = 80;
    engine::Color itemColor{0.95f, 0.95f, 0.95f, 1};
    engine::Event<int> onValueChanged;

    const std::vector<std::string>& options() const { return options_; }
    void ClearOptions();
    void AddOptions(const std::vector<std::string>& options);

    int value() const { return value_; }
    // Clamped to the options; raises onValueChanged when it changes.
    void setValue(int value);
    void SetValueWithoutNotify(int value);

    bool IsExpanded() const { return expanded_; }
    void Show();
    void Hide();

    void Start() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& data) override;

  private:
    int Clamp(int value) const;
    void RefreshCaption();
    void DropRows();

    std::vector<std::string> options_;
    std::vector<engine::Ref<engine::GameObject>> rows_;
    int value_ = -1;
    bool expanded_ = false;
};

}  // namespace platform::ui
