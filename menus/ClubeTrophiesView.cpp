/*
 * Steps through a fixed list of values with two arrow buttons and shows the current one. Start
 * subscribes to the buttons and OnDestroy undoes it; in between, each press moves indexSelected
 * and calls ChangeValue.
 */
#include "menus/ClubeTrophiesView.h"

#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

void ClubeTrophiesView::Start() {
    indexSelected = 0;
    if (auto* b = _LeftButton.Get()) {
        leftToken_ = b->onClick.Add([this] { LeftButton(); });
        // Remembers the button that issued the token, so OnDestroy unsubscribes from that one even
        // if the public field is reassigned later.
        left_ = b;
    }
    if (auto* b = _RightButton.Get()) {
        rightToken_ = b->onClick.Add([this] { RightButton(); });
        right_ = b;
    }
    ChangeValue();
}

void ClubeTrophiesView::OnDestroy() {
    if (auto* b = left_.Get()) b->onClick.Remove(leftToken_);
    if (auto* b = right_.Get()) b->onClick.Remove(rightToken_);
    left_ = right_ = nullptr;
}

void ClubeTrophiesView::ChangeValue() {
    if (auto* text = _DescText.Get()) text->setText(std::to_string(GetRequiredTrophies()));
}

void ClubeTrophiesView::LeftButton() {
    constexpr int count = static_cast<int>(kValueCount);
    // Adding count - 1 steps back without going negative: from 0, (0 + 34) % 35 = 34, which is
    // 15000.
    indexSelected = (indexSelected + count - 1) % count;
    ChangeValue();
}

void ClubeTrophiesView::RightButton() {
    indexSelected = (indexSelected + 1) % static_cast<int>(kValueCount);
    ChangeValue();
}
