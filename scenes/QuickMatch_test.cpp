/*
 * Checks what SaveTutorialChoice writes to the player's records and which variant the room options
 * then carry. Each case builds a fresh TestWorld whose hub object holds VNTools and in-memory
 * records, sets the options and reads the saved names back. SaveTutorialChoice is called directly,
 * without Begin, so neither a connection nor a match maker is needed.
 */
#include "scenes/QuickMatch.h"

#include <gtest/gtest.h>

#include "framework/hub/testing/MemoryRecords.h"
#include "framework/hub/VNTools.h"
#include "match/net/TrucoRoom.h"
#include "platform/engine/testing/TestWorld.h"

namespace {

using namespace Varnel::Games;

TEST(QuickMatch, ATutorialIsSavedAsTheLastChoiceAndPlaysItsVariant) {
    struct Case {
        KindOfTutorial tutorial;
        const char* gameMode;
        const char* trucoMode;
        // Read from the room's properties, and not always the saved name: the first tutorial saves
        // NONE, while its room falls through Variant()'s default to options.variant,
        // PAULISTA_LIMPO.
        TrucoMode roomVariant;
    };
    for (auto c :
         {Case{KindOfTutorial::none, "TROFEU", "PAULISTA_SUJO", TrucoMode::PAULISTA_LIMPO},
          Case{KindOfTutorial::firstTutorial, "TUTORIAL", "NONE", TrucoMode::PAULISTA_LIMPO},
          Case{KindOfTutorial::paulistaDirtyTutorial, "TUTORIAL", "PAULISTA_SUJO", TrucoMode::PAULISTA_SUJO},
          Case{KindOfTutorial::paulistaCleanTutorial, "TUTORIAL", "PAULISTA_LIMPO",
               TrucoMode::PAULISTA_LIMPO},
          Case{KindOfTutorial::mineiroTutorial, "TUTORIAL", "MINEIRO", TrucoMode::MINEIRO}}) {
        SCOPED_TRACE(static_cast<int>(c.tutorial));
        platform::engine::testing::TestWorld world;
        platform::engine::World::Scope scope(world);
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        auto* records = hub->AddComponent<MemoryRecords>();
        QuickMatch quick(world);
        // Differs from the option's default, PAULISTA_SUJO, so a room that plays PAULISTA_SUJO or
        // MINEIRO got it from the tutorial.
        quick.options.variant = TrucoMode::PAULISTA_LIMPO;
        quick.options.tutorial = c.tutorial;
        quick.SaveTutorialChoice();
        EXPECT_EQ(records->GameModeName(), c.gameMode);
        EXPECT_EQ(records->TrucoModeName(), c.trucoMode);
        EXPECT_EQ(TrucoRoom::GetTrucoMode(quick.RoomOptions().customRoomProperties), c.roomVariant);
    }
}

// After a tutorial, a match that is not one saves its own mode over it and keeps the variant; without
// that, the next match would run the tutorial's overlay and pay its trophies.
TEST(QuickMatch, AMatchAfterATutorialReplacesTheSavedTutorial) {
    struct Case {
        const char* saved;
        GameMode mode;
        const char* gameMode;
    };
    // Only a saved TUTORIAL is replaced: in the last case BLACKOUT stays saved although the match
    // itself is TROFEU.
    for (auto c : {Case{"TUTORIAL", GameMode::TROFEU, "TROFEU"}, Case{"TUTORIAL", GameMode::BLACKOUT, "BLACKOUT"},
                   Case{"BLACKOUT", GameMode::TROFEU, "BLACKOUT"}}) {
        SCOPED_TRACE(c.saved);
        platform::engine::testing::TestWorld world;
        platform::engine::World::Scope scope(world);
        auto* hub = world.CreateGameObject("VNTools");
        hub->AddComponent<VNTools>();
        auto* records = hub->AddComponent<MemoryRecords>();
        // MINEIRO is not the options' default variant, so finding it afterwards shows that the
        // records' own variant was kept.
        records->SetMatchChoice(c.saved, "MINEIRO");
        QuickMatch quick(world);
        quick.options.mode = c.mode;
        quick.SaveTutorialChoice();
        EXPECT_EQ(records->GameModeName(), c.gameMode);
        EXPECT_EQ(records->TrucoModeName(), "MINEIRO");
    }
}

}  // namespace
