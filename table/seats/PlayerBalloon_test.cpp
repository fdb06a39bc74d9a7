/*
 * Checks which part of the balloon shows, when a timed hide falls and which sounds a sticker
 * plays. Each case builds a Seat, a test world holding a hub, a sound probe and one balloon, then
 * calls the balloon and moves the world on with RunFor or RunFrames. Frames last 0.05 s, so the
 * timing checks look a little before and a little after a deadline rather than exactly on it.
 */
#include "table/seats/PlayerBalloon.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Texture.h"
#include "table/seats/BalloonSticker.h"
#include "table/seats/MaoOnzePlayerView.h"

namespace {

using namespace Varnel::Games;
using platform::engine::World;
using platform::engine::testing::TestWorld;
using platform::render::Sprite;

// Each call makes a separate sprite, so comparing pointers tells one dot from another.
std::shared_ptr<Sprite> Dot() {
    return Sprite::Create(platform::render::Texture::Create(4, 4));
}

// The sounds the probe is set up with, and the ones AnySound adds up. A sticker given a new sound
// needs it listed here, or the silent cases could pass while it plays.
const std::vector<Sound> kListened = {Sound::Button_click_in, Sound::Rudured_thumbs, Sound::Rudured_angry,
                                      Sound::Rudured_mockery, Sound::Rudured_happy,  Sound::Rudured_sad};

// Members are destroyed in reverse order, so `world` is declared first to outlive the scope made
// from it. The hub gets its VNTools and probe before the balloon exists, so they are in place for
// the first sticker.
struct Seat {
    Seat() : world(TestWorld::Settings{.frameDelta = 0.05f}), scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        sounds = framework::testing::SoundProbe(*hub, kListened);
        balloon = PlayerBalloon::Create(*world.CreateGameObject("Seat"));
    }
    int AnySound() const {
        int n = 0;
        for (auto s : kListened) n += sounds.Played(s);
        return n;
    }

    TestWorld world;
    World::Scope scope;
    framework::testing::SoundProbe sounds;
    PlayerBalloon* balloon;
};

TEST(PlayerBalloon, StartsHidden) {
    Seat s;
    EXPECT_FALSE(s.balloon->IsShown());
    EXPECT_FALSE(s.balloon->SpinnerShown());
}

// The first answer would hide at 2 s. The second comes at 1.5 s and moves that to 3.5 s, so the
// balloon still shows at 2.5 s and is gone at 3.6 s.
TEST(PlayerBalloon, SecondQuickAnswerReArmsTheHide) {
    Seat s;
    s.balloon->BeginRequest();
    EXPECT_TRUE(s.balloon->SpinnerShown());
    EXPECT_FALSE(s.balloon->IconShown());
    s.balloon->Respond(TrucoAnswerId::ACCEPT);
    EXPECT_FALSE(s.balloon->SpinnerShown());
    EXPECT_TRUE(s.balloon->IconShown());
    s.world.RunFor(1.5f);
    s.balloon->ShowNegativeBalloon();
    s.world.RunFor(1.0f);  // 2.5 s after the first answer
    EXPECT_TRUE(s.balloon->IsShown());
    EXPECT_EQ(s.balloon->Icon(), s.balloon->_answers->GetData(TrucoAnswerId::DECLINE).Icon);
    s.world.RunFor(1.1f);  // 2.1 s after the second
    EXPECT_FALSE(s.balloon->IsShown());
}

// The hide due at 2 s is cancelled by the request at 1 s, and the spinner arms none of its own, so
// the balloon still shows at 6 s.
TEST(PlayerBalloon, SpinnerCancelsThePendingHide) {
    Seat s;
    s.balloon->ShowOkBalloon();
    s.world.RunFor(1);
    s.balloon->BeginRequest();
    s.world.RunFor(5);
    EXPECT_TRUE(s.balloon->IsShown());
    EXPECT_TRUE(s.balloon->SpinnerShown());
}

// The answer table is replaced by one that knows only ACCEPT, so DECLINE counts as unknown here,
// along with two numbers cast from outside the named answers.
TEST(PlayerBalloon, UnknownAnswerShowsAnEmptyIcon) {
    Seat s;
    s.balloon->_answers = std::make_shared<BalloonAnswers>();
    auto accept = Dot();
    // The first record of an id wins over a later one.
    s.balloon->_answers->_answers = {{TrucoAnswerId::ACCEPT, accept}, {TrucoAnswerId::ACCEPT, Dot()}};
    EXPECT_EQ(s.balloon->_answers->GetData(TrucoAnswerId::ACCEPT).Icon, accept);
    for (auto id : {TrucoAnswerId::DECLINE, static_cast<TrucoAnswerId>(7), static_cast<TrucoAnswerId>(-1)}) {
        SCOPED_TRACE(static_cast<int>(id));
        EXPECT_EQ(s.balloon->_answers->GetData(id).Icon, nullptr);
        // Switches the icon off and shows the balloon, so the IconShown check below proves that
        // Respond switched it on again.
        s.balloon->BeginRequest();
        s.balloon->Respond(id);
        EXPECT_TRUE(s.balloon->IconShown());
        EXPECT_EQ(s.balloon->Icon(), nullptr);
    }
}

// A missing icon raises no error in play, it only leaves the balloon empty, so the packaged art is
// checked here for each kind.
TEST(PlayerBalloon, EveryAnswerKindHasPackagedArt) {
    Seat s;
    for (auto id : {TrucoAnswerId::DECLINE, TrucoAnswerId::ACCEPT, TrucoAnswerId::RAISE_VALUE})
        EXPECT_NE(s.balloon->_answers->GetData(id).Icon, nullptr) << static_cast<int>(id);
}

TEST(PlayerBalloon, StickerClearsTheCaption) {
    Seat s;
    s.balloon->ShowBalloonText("Truco!", 10);
    EXPECT_TRUE(s.balloon->CaptionShown());
    EXPECT_EQ(s.balloon->Caption(), "Truco!");
    // The caption still has 9 s to run when the sticker comes, so the hide seen about 4 s later
    // can only be the sticker's own.
    s.world.RunFor(1);
    s.balloon->ShowBalloonSticker(StickersSignal::STK_OKAY);
    EXPECT_FALSE(s.balloon->CaptionShown());
    EXPECT_EQ(s.balloon->Caption(), "");
    auto* sticker = s.balloon->Sticker();
    ASSERT_NE(sticker, nullptr);
    auto position = sticker->transform().localPosition();
    auto scale = sticker->transform().localScale();
    EXPECT_FLOAT_EQ(position.x, -0.2f);
    EXPECT_FLOAT_EQ(position.y, -0.1f);
    EXPECT_FLOAT_EQ(scale.x, 1.5f);
    EXPECT_FLOAT_EQ(scale.y, 1.5f);
    auto* renderer = sticker->GetComponent<platform::render::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    // One above the balloon's content order of 30, so a sticker draws over the other parts.
    EXPECT_EQ(renderer->sortingOrder, 31);
    EXPECT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(s.sounds.Played(Sound::Rudured_thumbs), 1);

    s.world.RunFor(3.9f);
    EXPECT_TRUE(s.balloon->IsShown());
    s.world.RunFor(0.2f);
    EXPECT_FALSE(s.balloon->IsShown());
    s.world.RunFrames(1);
    EXPECT_EQ(s.balloon->Sticker(), nullptr);
}

TEST(PlayerBalloon, NewStickerReplacesTheOld) {
    Seat s;
    s.balloon->ShowBalloonSticker(StickersSignal::HEARTS);
    auto* first = s.balloon->Sticker();
    s.balloon->ShowBalloonSticker(StickersSignal::STICKER_11);
    // Gives the destroyed sticker a frame to leave the object tree before it is searched. `first`
    // is compared only as an address and must not be dereferenced from here on.
    s.world.RunFrames(1);
    EXPECT_NE(s.balloon->Sticker(), first);
    int stickers = 0;
    s.balloon->gameObject().Visit([&](platform::engine::GameObject& go) {
        // Sticker objects take the last part of their art's path as their name, which is why a
        // name prefix finds them.
        if (go.name().rfind("Sticker-", 0) == 0) ++stickers;
    });
    EXPECT_EQ(stickers, 1);
}

TEST(PlayerBalloon, StickerSoundsByValue) {
    struct Case {
        StickersSignal signal;
        Sound sound;  // None: silent
    };
    const Case cases[] = {
        {StickersSignal::DIAMONDS, Sound::Button_click_in},
        {StickersSignal::DENNY, Sound::Button_click_in},
        {StickersSignal::STK_OKAY, Sound::Rudured_thumbs},
        {StickersSignal::STK_HUNGRY, Sound::Rudured_angry},
        {StickersSignal::STK_LOVE, Sound::Rudured_mockery},
        {StickersSignal::STK_LAUGHT, Sound::Rudured_happy},
        {StickersSignal::STK_CRY, Sound::Rudured_sad},
        {StickersSignal::STICKER_6, Sound::None},
        {StickersSignal::STICKER_11, Sound::None},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.signal));
        // A new seat for each case starts the sound counts at zero, so a count of 1 belongs to
        // this sticker alone.
        Seat s;
        s.balloon->ShowBalloonSticker(c.signal);
        ASSERT_NE(s.balloon->Sticker(), nullptr);
        EXPECT_NE(s.balloon->Sticker()->GetComponent<platform::render::SpriteRenderer>()->sprite, nullptr);
        if (c.sound == Sound::None)
            EXPECT_EQ(s.AnySound(), 0);
        else
            EXPECT_EQ(s.sounds.Played(c.sound), 1);
    }
}

// The caption shown beforehand must survive, which proves that the signal is checked before
// anything is cleared or played.
TEST(PlayerBalloon, UnknownStickerLoadsAndPlaysNothing) {
    for (int value : {-1, 9, 99, 111, 1000}) {
        SCOPED_TRACE(value);
        Seat s;
        s.balloon->ShowBalloonText("Aceito!", 5);
        s.balloon->ShowBalloonSticker(static_cast<StickersSignal>(value));
        EXPECT_EQ(s.balloon->Sticker(), nullptr);
        EXPECT_EQ(s.AnySound(), 0);
        EXPECT_EQ(s.balloon->Caption(), "Aceito!");
        EXPECT_FALSE(BalloonSticker::Path(static_cast<StickersSignal>(value)));
    }
}

// The tags must reach the screen as typed, so rich text has to stay off after the text is set. The
// hide follows the caller's 1.5 s: still shown at 1.4 s, gone at 1.6 s.
TEST(PlayerBalloon, CaptionIsShownAsTypedAndHidesAfterItsSeconds) {
    Seat s;
    s.balloon->BeginRequest();
    s.balloon->ShowBalloonText("<b>Truco!</b>", 1.5f);
    EXPECT_FALSE(s.balloon->SpinnerShown());
    EXPECT_FALSE(s.balloon->_trucoText->settings.richText);
    s.world.RunFor(1.4f);
    EXPECT_TRUE(s.balloon->IsShown());
    s.world.RunFor(0.2f);
    EXPECT_FALSE(s.balloon->IsShown());
}

// The answer must reach the cards' own balloon as well as the seat's, and the hide armed by
// Respond must take the cards away too: 2.1 s is just past kAnswerSeconds.
TEST(PlayerBalloon, PartnerCardsAndTheirAnswer) {
    Seat s;
    std::vector<std::shared_ptr<Sprite>> cards = {Dot(), Dot(), Dot()};
    s.balloon->ShowCards(cards);
    ASSERT_TRUE(s.balloon->maoOnzePlayerView->IsShown());
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(s.balloon->maoOnzePlayerView->_CardsImage[i]->sprite, cards[i]);
    s.balloon->Respond(TrucoAnswerId::ACCEPT);
    EXPECT_EQ(s.balloon->maoOnzePlayerView->_IconBalloonImage->sprite,
              s.balloon->_answers->GetData(TrucoAnswerId::ACCEPT).Icon);
    s.world.RunFor(2.1f);
    EXPECT_FALSE(s.balloon->maoOnzePlayerView->IsShown());
    // More sprites than card images: the extra ones are left out.
    s.balloon->ShowCards({Dot(), Dot(), Dot(), Dot()});
    EXPECT_TRUE(s.balloon->maoOnzePlayerView->IsShown());
}

}  // namespace
