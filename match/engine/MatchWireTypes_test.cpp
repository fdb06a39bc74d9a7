/*
 * Checks that the match's payloads survive both encodings they travel in: the registry's custom
 * values and the JSON text kept as a room property. Both tests also feed in bad data and expect an
 * empty result instead of an exception.
 */
#include "match/engine/MatchWireTypes.h"

#include <gtest/gtest.h>

#include "match/engine/CustomSerialization.h"
#include "match/engine/MoveAnswerRoomProp.h"
#include "platform/rooms/TypeRegistry.h"

using namespace Varnel::Games;

TEST(MatchWireTypes, RegisteredCodesCarryThePayloadsThroughTheValueCodec) {
    RegisterMatchWireTypes();
    RegisterMatchWireTypes();  // twice is harmless
    auto& registry = platform::rooms::TypeRegistry::Global();
    // An unregistered type gives 0 here, so it fails the comparison instead of reading an empty
    // optional.
    EXPECT_EQ(registry.CodeOf<CardData>().value_or(0), 222);
    EXPECT_EQ(registry.CodeOf<MoveInfo>().value_or(0), 223);
    EXPECT_EQ(registry.CodeOf<TrucoInfo>().value_or(0), 224);
    EXPECT_EQ(registry.CodeOf<MoveAnswer>().value_or(0), 225);
    EXPECT_EQ(registry.CodeOf<MatchPointInfo>().value_or(0), 226);
    auto card = registry.Encode(CardData{CardNumber::THREE, CardSuit::CUBS});
    ASSERT_TRUE(card);
    EXPECT_EQ(card->get<platform::rooms::CustomValue>()->data, (platform::rooms::Bytes{0x00, 0x0A, 0x00, 0x03}));
    auto back = registry.Decode<MoveAnswer>(*registry.Encode(MoveAnswer(MoveAnswerId::GIVE_UP)));
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Id, MoveAnswerId::GIVE_UP);
    // A bad payload under a known code is nothing, not a crash.
    platform::rooms::Value bad(platform::rooms::CustomValue{225, {'{', 'x'}});
    EXPECT_FALSE(registry.Decode<MoveAnswer>(bad));
}

TEST(MoveAnswerRoomProp, LastMoveAnswerRoundTripsAndBadTextIsNothing) {
    // Index 2 and a covered card differ from the defaults 0 and false, so a field lost on the way
    // would show.
    auto text = RoomPropJson<MoveAnswer>::Write(MoveAnswer(MoveAnswerId::PLAY, 2, true));
    auto back = RoomPropJson<MoveAnswer>::Read(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->Id, MoveAnswerId::PLAY);
    EXPECT_EQ(back->CardIndex, 2);
    EXPECT_TRUE(back->Cover);
    EXPECT_FALSE(RoomPropJson<MoveAnswer>::Read("{"));
    // This text is well-formed JSON; it is refused for card index 7, outside 0 to 2.
    EXPECT_FALSE(RoomPropJson<MoveAnswer>::Read(R"({"Id":0,"CardIndex":7,"Cover":false})"));
}
