/*
 * Checks the developer aids: the card views' sprites, names and colours, and the text log. The
 * card tests build all four views through the Views fixture and work on one of them.
 */
#include "table/leave/PlayerCardView.h"

#include <gtest/gtest.h>

#include <climits>

#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/testing/UiTestWorld.h"
#include "table/leave/GameHistoricView.h"

namespace Varnel::Games {
namespace {

using platform::engine::Color;

// The views are built in the constructor body, after `scope` has been opened on `world`; the
// member order matters for that.
struct Views {
    Views() : scope(world) { all = PlayerCardView::BuildAll(world.canvas->gameObject()); }
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope;
    std::array<PlayerCardView*, 4> all{};
};

// Gathers the slots' colours so that one comparison covers the whole hand.
std::array<Color, 3> Colours(const PlayerCardView& v) {
    return {v.card01->color, v.card02->color, v.card03->color};
}

TEST(PlayerCardView, CardsOfTheThreeSlotsAreShownAndMarked) {
    Views t;
    auto& view = *t.all[2];
    // A sprite without a texture is enough, as only its identity is compared.
    auto sprite = platform::render::Sprite::Create(nullptr, platform::render::Rect{0, 0, 1, 1});
    view.SetCard(0, sprite, false, "Ana");
    view.SetCard(1, sprite, true, "Ana");
    view.SetCard(2, sprite, false, "Ana");
    EXPECT_EQ(view.card01->sprite, sprite);
    EXPECT_EQ(view._name->text(), "Ana");
    EXPECT_EQ(Colours(view), (std::array<Color, 3>{view.clrOn, view.clrManilha, view.clrOn}));
    view.SetUsed(2, true);
    EXPECT_EQ(view.card03->color, view.clrOff);
    view.SetUsed(2, false);
    EXPECT_EQ(view.card03->color, view.clrOn);
}

TEST(PlayerCardView, SlotsOutsideTheHandChangeNothing) {
    Views t;
    auto& view = *t.all[0];
    auto sprite = platform::render::Sprite::Create(nullptr, platform::render::Rect{0, 0, 1, 1});
    for (int slot = 0; slot < 3; ++slot) view.SetCard(slot, sprite, slot == 1, "Rui");
    const auto before = Colours(view);
    // The values just outside the range, -1 and 3, and the extremes of int must all end in Slot's
    // default case.
    for (int slot : {-1, 3, 4, 99, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(slot);
        view.SetUsed(slot, true);
        view.SetUsed(slot, false);
        // A null sprite and the manilha mark would both show up below if a slot were written by
        // mistake.
        view.SetCard(slot, nullptr, true, "Rui");
        EXPECT_EQ(Colours(view), before);
        EXPECT_EQ(view.card01->sprite, sprite);
        EXPECT_EQ(view.card03->sprite, sprite);
    }
    // The name is the seat's whatever the slot.
    view.SetCard(7, nullptr, false, "Bia");
    EXPECT_EQ(view._name->text(), "Bia");
}

// The break goes before each line, not after it, so the first entry starts with one too and the
// text never ends in one.
TEST(GameHistoricView, TheLogStartsWithALineBreak) {
    platform::ui::testing::UiTestWorld world;
    platform::engine::World::Scope scope(world);
    auto* log = GameHistoricView::Build(world.canvas->gameObject());
    log->AddText("Bot 1: joga o 3 de copas");
    EXPECT_EQ(log->fullText, "\nBot 1: joga o 3 de copas");
    log->AddText("<b>Ana</b> pediu truco");
    EXPECT_EQ(log->fullText, "\nBot 1: joga o 3 de copas\n<b>Ana</b> pediu truco");
    EXPECT_EQ(log->textHistoric->text(), log->fullText);
    // A nick in a line is shown as typed.
    EXPECT_FALSE(log->textHistoric->richText());
}

}  // namespace
}  // namespace Varnel::Games
