/*
 * Checks the table card in two ways. The first fixture spawns cards from a client's pool whose
 * clips are replaced by named ones, so a test can read from the card's output which entry a call
 * picked. The second loads the build's clip data and applies the clips to throwaway objects,
 * comparing start, end and in-between poses with the layout of the table. The last test spoils
 * some clip files in a temporary folder and checks which entries are lost. Worlds must be current
 * while objects are made, so both fixtures hold a scope.
 */
#include "table/cards/TableCard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "match/engine/NetTrucoPlayer.h"
#include "match/engine/harness/HeadlessFigure.h"
#include "platform/engine/testing/TestWorld.h"
#include "table/cards/CardsTestWorld.h"

namespace {
using namespace Varnel::Games;
using platform::engine::EnumName;
using platform::engine::EnumValues;
using platform::engine::Routine;

// Clips that only carry their kind and position in their name.
CardClipSet NamedClips() {
    // The set is indexed by kind, then by table position. The clips get no curves, so playing one
    // leaves the card where it is, and a name such as "PLAY/2" is all that tells the entries
    // apart.
    CardClipSet set{};
    for (auto kind : EnumValues<CardAnimation>())
        for (int i = 0; i < kTablePositions; ++i) {
            auto clip = std::make_shared<platform::anim::Clip>();
            clip->name = std::string(EnumName(kind)) + "/" + std::to_string(i);
            clip->length = 0.2f;
            set[static_cast<size_t>(kind)][static_cast<size_t>(i)] = clip;
        }
    return set;
}

// Gives the tests a component to start a card's routine on.
class Runner : public platform::engine::Component {
  public:
    void Run(Routine routine) { StartRoutine(std::move(routine)); }
};

class TableCardTest : public ::testing::Test {
  protected:
    // Deck 1 is equipped for both faces and backs. The scope can only open in the body, once the
    // client and its world exist.
    TableCardTest() : client(1, 1, cardstest::WriteDecks(root.dir)) {
        scope = std::make_unique<platform::engine::World::Scope>(client.world);
        // The template gets its clips before the first Spawn, so the cards the tests spawn play
        // the named ones.
        client.pool->Template().clips = NamedClips();
        runner = client.world.CreateGameObject("Table")->AddComponent<Runner>();
        seat = client.world.CreateGameObject("Seat")->AddComponent<NetTrucoPlayer>();
        seat->SetCharacter(&figure);
    }
    ~TableCardTest() override {
        scope.reset();
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        std::filesystem::remove_all(root.dir, ec);
    }

    // Names the clip on the card's output, or gives an empty string when there is no output or no
    // clip on it.
    std::string Playing(TableCard& card) {
        auto* output = card.Anim()->Output();
        return output && output->clip() ? output->clip()->name : "";
    }

    // Must stay ahead of client: members are built in declaration order, and client's initializer
    // writes the decks into this folder.
    cardstest::TempFolder root;
    cardstest::CardsClient client;
    std::unique_ptr<platform::engine::World::Scope> scope;
    Runner* runner = nullptr;
    NetTrucoPlayer* seat = nullptr;
    harness::HeadlessFigure figure;
};

TEST_F(TableCardTest, InitDrawsTheBackAndKeepsWhatTheCallerSet) {
    auto* card = client.pool->Spawn({CardNumber::AS, CardSuit::CUBS});
    card->Weight = 14;
    card->IsManilha = true;
    card->SetOwner(seat);
    card->Used = true;
    // The face is drawn first, so the back seen after Init can only come from Init itself.
    card->SetContentVisible(true);
    EXPECT_EQ(card->Renderer()->sprite, card->Front());
    card->Init({CardNumber::FOUR, CardSuit::DIAMONDS}, card->Back(), card->Front());
    EXPECT_EQ(card->Data, CardData(CardNumber::FOUR, CardSuit::DIAMONDS));
    EXPECT_FALSE(card->Used);
    EXPECT_EQ(card->Renderer()->sprite, card->Back());
    EXPECT_EQ(card->Weight, 14);
    EXPECT_TRUE(card->IsManilha);
    EXPECT_EQ(card->Owner(), seat);
    // The flag still says face while the back is drawn; the two agree again at the next
    // SetContentVisible.
    EXPECT_TRUE(card->ContentVisible());
    card->SetContentVisible(false);
    EXPECT_EQ(card->Renderer()->sprite, card->Back());
}

TEST_F(TableCardTest, DisposeGivesThePooledLook) {
    auto* card = client.pool->Spawn({CardNumber::AS, CardSuit::CUBS});
    // Each value set here differs from the pooled look, for example order 24 against 5, so a reset
    // that left one out would fail.
    card->SetColor({0.5f, 0.2f, 0.1f, 0.5f});
    card->SetSortingOrder(24);
    card->SetOwner(seat);
    card->SetContentVisible(true);
    card->Dispose();
    EXPECT_EQ(card->Renderer()->color, platform::engine::Color::White());
    EXPECT_EQ(card->SortingOrder(), 5);
    EXPECT_FALSE(card->ContentVisible());
    EXPECT_EQ(card->Renderer()->sprite, card->Back());
    EXPECT_EQ(card->Owner(), nullptr);
}

TEST_F(TableCardTest, AttachToZeroesPlaceAndTurnButKeepsTheScale) {
    auto* anchor = client.world.CreateGameObject("Anchor");
    // The anchor lies off the origin, so local zero and world zero are different places and the
    // card must land on the anchor.
    anchor->transform().setLocalPosition({3, 4, 0});
    auto* card = client.pool->Spawn({CardNumber::AS, CardSuit::CUBS});
    card->transform().setLocalPosition({1, 2, 3});
    card->transform().setLocalEulerAngles({0, 0, 45});
    card->transform().setLocalScale({0.5f, 0.5f, 1});
    card->AttachTo(anchor->transform());
    EXPECT_EQ(card->gameObject().parent(), anchor);
    EXPECT_EQ(card->transform().localPosition(), platform::engine::Vector3::Zero());
    EXPECT_EQ(card->transform().localEulerAngles(), platform::engine::Vector3::Zero());
    EXPECT_EQ(card->transform().localScale(), platform::engine::Vector3(0.5f, 0.5f, 1));
}

// Which clip each call picks: the hand and best kinds by the dealer's or player's position (any
// other value takes the fourth), the entry by the receiver, the rival or the owner's position.
TEST_F(TableCardTest, EachCallPlaysTheClipOfItsKindAndPosition) {
    // For "hand" the numbers are dealer and receiver, for "screen" the same with the dealer
    // ignored, for "best" player and rival. For "play" and "throw" the first is the owner's
    // position and the second is not used.
    struct Case {
        const char* call;
        int first, second;
        std::string expected;
    };
    const Case cases[] = {
        {"hand", 0, 2, "HAND_P1/2"},      {"hand", 1, 0, "HAND_P2/0"},      {"hand", 2, 3, "HAND_P3/3"},
        {"hand", 3, 1, "HAND_P4/1"},      {"hand", 4, 1, "HAND_P4/1"},      {"hand", -1, 0, "HAND_P4/0"},
        {"hand", 99, 2, "HAND_P4/2"},     {"screen", 3, 1, "SCREEN/1"},     {"screen", 0, 2, "SCREEN/2"},
        {"best", 0, 3, "THROWBEST_P1/3"}, {"best", 1, 2, "THROWBEST_P2/2"}, {"best", 2, 1, "THROWBEST_P3/1"},
        {"best", 3, 0, "THROWBEST_P4/0"}, {"best", 7, 1, "THROWBEST_P4/1"}, {"play", 2, 0, "PLAY/2"},
        {"play", 1, 0, "PLAY/1"},         {"throw", 3, 0, "THROW/3"},
    };
    auto* card = client.pool->Spawn({CardNumber::AS, CardSuit::CUBS});
    card->SetOwner(seat);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        std::string call = c.call;
        if (call == "hand") runner->Run(card->PlayHandAnim(c.first, c.second, 0.1f));
        if (call == "screen") runner->Run(card->PlayScreenAnim(c.first, c.second));
        if (call == "best") runner->Run(card->PlayBestAnim(c.first, c.second));
        if (call == "play" || call == "throw") {
            // PlayAnim takes no position, so the owner's figure has to be moved before the call.
            figure.SetIndex(c.first);
            runner->Run(card->PlayAnim(call == "play" ? CardAnimation::PLAY : CardAnimation::THROW, 0.1f));
        }
        // Read before the world runs on: the clip must be on the output as soon as the routine
        // starts.
        EXPECT_EQ(Playing(*card), c.expected);
        // Longer than the 0.2 s clips and the 0.1 s durations, so one routine is over before the
        // next case starts.
        client.world.RunFor(0.3f);
    }
    figure.SetIndex(3);
    // Seeking starts no routine, yet it puts the clip on the output, so the same reading works.
    card->SeekToEnd(CardAnimation::PLAY);
    EXPECT_EQ(Playing(*card), "PLAY/3");
}

// A card whose owner has no place on this table, or no owner, plays nothing and stays where it is.
TEST_F(TableCardTest, ACardWithoutATablePositionPlaysNothing) {
    auto* card = client.pool->Spawn({CardNumber::AS, CardSuit::CUBS});
    card->transform().setLocalPosition({1, 1, 0});
    // The values just outside the table's positions 0 to 3.
    for (int position : {-1, 4}) {
        figure.SetIndex(position);
        card->SetOwner(seat);
        runner->Run(card->PlayAnim(CardAnimation::PLAY));
        card->SeekToEnd(CardAnimation::THROW);
        EXPECT_EQ(Playing(*card), "");
    }
    // Without an owner OwnerPosition gives -1, which ends the same way as a figure off the table.
    card->SetOwner(nullptr);
    runner->Run(card->PlayAnim(CardAnimation::PLAY));
    EXPECT_EQ(Playing(*card), "");
    EXPECT_EQ(card->transform().localPosition(), platform::engine::Vector3(1, 1, 0));
}

// The build's clip data: every kind has a clip for every position, and the motions head where the
// table needs them (position 0 at the bottom, 2 at the top, 1 on the right, 3 on the left).
class CardClipDataTest : public ::testing::Test {
  protected:
    // Declared before the scope, whose initializer uses it.
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope{world};
};

platform::engine::Vector3 EndOf(const platform::anim::Clip& clip) {
    // A new object for each reading keeps the pose of one clip out of the next. The position is
    // copied out before the object is destroyed.
    auto* object = platform::engine::GameObject::Create("probe");
    clip.Apply(*object, clip.length);
    auto p = object->transform().localPosition();
    platform::engine::World::Current()->DestroyImmediate(object);
    return p;
}

platform::engine::Vector3 StartOf(const platform::anim::Clip& clip) {
    auto* object = platform::engine::GameObject::Create("probe");
    clip.Apply(*object, 0);
    auto p = object->transform().localPosition();
    platform::engine::World::Current()->DestroyImmediate(object);
    return p;
}

// Whether a point lies toward a table position from the centre.
bool Toward(platform::engine::Vector3 p, int position) {
    // The larger coordinate decides and ties count for no position: (1, -3) lies toward 0, while
    // (2, 2) lies toward none.
    switch (position) {
        case 0:
            return p.y < 0 && std::abs(p.x) < std::abs(p.y);
        case 1:
            return p.x > 0 && std::abs(p.y) < std::abs(p.x);
        case 2:
            return p.y > 0 && std::abs(p.x) < std::abs(p.y);
        default:
            return p.x < 0 && std::abs(p.y) < std::abs(p.x);
    }
}

float Distance(platform::engine::Vector3 a, platform::engine::Vector3 b) {
    // Depth is left out, so two points that differ only in z are at distance 0.
    return std::hypot(a.x - b.x, a.y - b.y);
}

TEST_F(CardClipDataTest, EveryClipMovesTheCardWhereTheTableNeedsIt) {
    // The lambda below dereferences entries without a check, so the assertions come first and end
    // the test at the first empty one.
    auto set = CardAnimationPlayer::LoadClipSet(world);
    for (auto kind : EnumValues<CardAnimation>())
        for (int i = 0; i < kTablePositions; ++i)
            ASSERT_TRUE(set[static_cast<size_t>(kind)][static_cast<size_t>(i)]) << EnumName(kind) << " " << i;
    auto clip = [&](CardAnimation kind, int i) {
        return *set[static_cast<size_t>(kind)][static_cast<size_t>(i)];
    };
    for (int i = 0; i < kTablePositions; ++i) {
        SCOPED_TRACE(i);
        // Dealt cards fly to the receiver's hand, most of the way within the deal's 0.1 s.
        for (int dealer = 0; dealer < kTablePositions; ++dealer) {
            // The cast relies on HAND_P1 to HAND_P4 being the enum's values 0 to 3, in the order
            // of the dealers.
            auto hand = clip(static_cast<CardAnimation>(dealer), i);
            EXPECT_TRUE(Toward(EndOf(hand), i));
            auto* probe = platform::engine::GameObject::Create("probe");
            hand.Apply(*probe, 0.1f);
            // Less than a quarter of the way may be left: on a flight of 8 units the card must be
            // within 2 units of its end after 0.1 s.
            EXPECT_LT(Distance(probe->transform().localPosition(), EndOf(hand)),
                      0.25f * Distance(StartOf(hand), EndOf(hand)));
            world.DestroyImmediate(probe);
        }
        // Played cards go from the hand to a spot nearer the centre on the player's side.
        auto play = clip(CardAnimation::PLAY, i);
        EXPECT_TRUE(Toward(StartOf(play), i));
        EXPECT_TRUE(Toward(EndOf(play), i));
        // The centre is the origin, so a shorter vector means a spot nearer to it.
        EXPECT_LT(EndOf(play).Length(), StartOf(play).Length());
        // A thrown card starts where the played card lay and leaves the 10.8 units wide table.
        auto thrown = clip(CardAnimation::THROW, i);
        // A gap here would show as a jump when the throw follows the play.
        EXPECT_LT(Distance(StartOf(thrown), EndOf(play)), 1e-3f);
        // Half of 10.8 is 5.4; the absolute value lets the card leave on either side.
        EXPECT_GT(std::abs(EndOf(thrown).x), 5.4f);
        // The screen punch grows the card far beyond its table size and lands on the spot.
        auto screen = clip(CardAnimation::SCREEN, i);
        // Takes the largest key value of the x scale, not the curve between the keys. A clip
        // without such a curve stays at 0 and fails.
        float biggest = 0;
        for (auto& curve : screen.curves)
            if (curve.channel == platform::anim::Channel::ScaleX)
                for (auto& key : curve.keys) biggest = std::max(biggest, key.value);
        EXPECT_GT(biggest, 2.0f);
        EXPECT_LT(Distance(EndOf(screen), EndOf(play)), 1e-3f);
        // The best throw of a card from position p hits the spot of the beaten card i, then settles
        // on p's spot.
        for (int p = 0; p < kTablePositions; ++p) {
            // A card does not beat one lying on its own position, so that pairing is not checked.
            if (p == i) continue;
            // Here too the enum order matters: THROWBEST_P1 plus p must be the kind of player p,
            // so p = 2 gives THROWBEST_P3.
            auto best =
                clip(static_cast<CardAnimation>(static_cast<int>(CardAnimation::THROWBEST_P1) + p), i);
            float nearest = 1e9f;
            // Samples the path every 0.01 s and keeps the closest approach. The hit may fall
            // between two samples, hence the wide limit of 0.3 units below.
            for (float t = 0; t <= best.length; t += 0.01f) {
                auto* probe = platform::engine::GameObject::Create("probe");
                best.Apply(*probe, t);
                nearest = std::min(nearest, Distance(probe->transform().localPosition(), EndOf(play)));
                world.DestroyImmediate(probe);
            }
            EXPECT_LT(nearest, 0.3f) << "from " << p;
            // The end is compared with the spot of p, the thrower, while the closest approach
            // above was measured to the spot of i.
            EXPECT_LT(Distance(EndOf(best), EndOf(clip(CardAnimation::PLAY, p))), 1e-3f);
        }
    }
}

// Broken clip files leave only the entries they spoil empty; those play as nothing.
TEST_F(CardClipDataTest, BrokenClipFilesLeaveOnlyTheirEntriesEmpty) {
    cardstest::TempFolder root;
    // Copies the build's clip files too, so the kinds not overwritten below still load from good
    // data.
    cardstest::WriteDecks(root.dir);
    auto write = [&](const std::string& kind, const std::string& text) {
        // The stream is a temporary, closed at the end of this statement, so the text is on disk
        // before the clips are loaded.
        std::ofstream(root.dir / "Cards" / (kind + ".json"), std::ios::trunc) << text;
    };
    const std::string good =
        R"({"length": 0.3, "curves": [{"property": "position.x", "keys": [[0, 0], [0.3, 1]]}]})";
    write("PLAY", "{not json");
    // Three good clips where four are needed: the whole kind stays empty, the three included.
    write("THROW", "{\"clips\": [" + good + ", " + good + ", " + good + "]}");
    // Only the third clip is bad, with an unknown property and no length, so entry 2 is lost and
    // entries 0, 1 and 3 remain.
    write("SCREEN", "{\"clips\": [" + good + ", " + good +
                        R"(, {"curves": [{"property": "size", "keys": []}]}, )" + good + "]}");
    // Readable JSON, but "clips" is a string and not a list, so no entry can be filled.
    write("HAND_P2", R"({"clips": "four"})");
    // The root has to change before LoadClipSet, which reads the files through this world's
    // resources.
    platform::assets::Resources::Of(world).setRoot(root.dir);
    auto set = CardAnimationPlayer::LoadClipSet(world);
    auto has = [&](CardAnimation kind, int i) {
        return !!set[static_cast<size_t>(kind)][static_cast<size_t>(i)];
    };
    for (int i = 0; i < kTablePositions; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(has(CardAnimation::PLAY, i));
        EXPECT_FALSE(has(CardAnimation::THROW, i));
        EXPECT_FALSE(has(CardAnimation::HAND_P2, i));
        EXPECT_EQ(has(CardAnimation::SCREEN, i), i != 2);
        // Kinds whose files were left alone must not suffer from the broken ones.
        EXPECT_TRUE(has(CardAnimation::HAND_P1, i));
        EXPECT_TRUE(has(CardAnimation::THROWBEST_P4, i));
    }
    std::error_code ec;
    std::filesystem::remove_all(root.dir, ec);
}

}  // namespace
