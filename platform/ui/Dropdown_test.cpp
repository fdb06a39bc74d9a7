#include "platform/ui/Dropdown.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestWorld.h"

namespace platform::ui {
namespace {
using testing::UiTestWorld;

// A caption 400 x 80 centred at (540, 960); its list of 80-high rows starts right under it.
struct DropdownFixture {
    UiTestWorld world;
    Image* box = world.MakeImage("dropdown", {540, 960}, {400, 80});
    Dropdown* dropdown = box->gameObject().AddComponent<Dropdown>();
    Label* caption = nullptr;
    RectTransform* list = world.MakeRect("list", nullptr, {0, 0}, {0, 0}, {0.5f, 1}, {540, 920}, {400, 400});
    std::vector<int> changes;
    DropdownFixture() {
        auto* text = world.MakeRect("caption", &box->gameObject(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {}, {});
        caption = text->gameObject().AddComponent<Label>();
        dropdown->captionText = caption;
        dropdown->list = list;
        dropdown->onValueChanged.Add([this](int v) { changes.push_back(v); });
        dropdown->AddOptions({"Ouro", "Copas", "Espadas"});
        world.RunFrames(1);
    }
    // The centre of row i once open.
    static Vector2 Row(int i) { return {540, 920 - 40 - 80.0f * static_cast<float>(i)}; }
};

TEST(Dropdown, OpensOnTapAndPicksTheTappedRow) {
    DropdownFixture f;
    EXPECT_EQ(f.dropdown->value(), 0);
    EXPECT_EQ(f.caption->text(), "Ouro");
    EXPECT_FALSE(f.list->gameObject().activeSelf());

    f.world.Tap({540, 960});
    ASSERT_TRUE(f.dropdown->IsExpanded());
    EXPECT_TRUE(f.list->gameObject().activeSelf());
    EXPECT_EQ(f.list->gameObject().childCount(), 3);

    f.world.Tap(DropdownFixture::Row(2));
    EXPECT_FALSE(f.dropdown->IsExpanded());
    EXPECT_FALSE(f.list->gameObject().activeSelf());
    EXPECT_EQ(f.dropdown->value(), 2);
    EXPECT_EQ(f.caption->text(), "Espadas");
    f.world.RunFrames(1);
    EXPECT_EQ(f.list->gameObject().childCount(), 0);  // the rows go with the list shut

    // Picking the option already picked raises nothing; a second opening builds fresh rows.
    f.world.Tap({540, 960});
    EXPECT_EQ(f.list->gameObject().childCount(), 3);
    f.world.Tap(DropdownFixture::Row(2));
    EXPECT_EQ(f.changes, (std::vector<int>{2}));
}

TEST(Dropdown, ClearingEmptiesTheCaptionAndShutsTheList) {
    DropdownFixture f;
    f.world.Tap({540, 960});
    f.dropdown->ClearOptions();
    EXPECT_FALSE(f.dropdown->IsExpanded());
    EXPECT_EQ(f.dropdown->value(), -1);
    EXPECT_EQ(f.caption->text(), "");
    f.dropdown->setValue(3);  // nothing to pick
    EXPECT_EQ(f.dropdown->value(), -1);

    // Tapping an empty dropdown opens an empty list; new options show the first one.
    f.world.Tap({540, 960});
    f.world.RunFrames(1);
    EXPECT_EQ(f.list->gameObject().childCount(), 0);
    f.dropdown->AddOptions({"Paus"});
    EXPECT_EQ(f.list->gameObject().childCount(), 1);
    EXPECT_EQ(f.caption->text(), "Paus");
    f.dropdown->setValue(7);  // clamped to the last option
    EXPECT_EQ(f.dropdown->value(), 0);
    EXPECT_TRUE(f.changes.empty());
}

TEST(Dropdown, ANonInteractableDropdownDoesNotOpen) {
    DropdownFixture f;
    f.dropdown->setInteractable(false);
    f.world.Tap({540, 960});
    EXPECT_FALSE(f.dropdown->IsExpanded());
}

}  // namespace
}  // namespace platform::ui
