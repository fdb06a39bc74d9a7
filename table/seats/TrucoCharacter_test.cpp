/*
 * Checks the seat figure in a small test world, with a fake catalogue and a fake
 * player-information view that record the calls they get. Table sets up the hub with its sound
 * probe, then the catalogue, then an unseated figure. The tests seat a record with Init, or look
 * before it to see the unseated state, and then read the balloon, plate, hand anchors or audio.
 * Checks after a call mostly run no frame, so they see its immediate effect.
 */
#include "table/seats/TrucoCharacter.h"

#include <gtest/gtest.h>

#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Texture.h"
#include "platform/ui/TapArea.h"
#include "table/seats/IPlayerInfoGameView.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/SeatCatalogue.h"

namespace {

using namespace Varnel::Games;
using platform::engine::Color;
using platform::engine::World;
using platform::engine::testing::TestWorld;
using platform::render::Sprite;

std::shared_ptr<Sprite> Dot() {
    return Sprite::Create(platform::render::Texture::Create(4, 4));
}

// Only colour 3 has a gradient here. The same avatar sprite is returned for every id, so a test
// can compare it by pointer, and asked keeps the ids in call order.
class FakeCatalogue : public ISeatCatalogue {
  public:
    std::vector<Color> ColorFree(int id) const override {
        if (id == 3) return {Color::FromRgb(0xFF0000), Color::FromRgb(0x00FF00), Color::FromRgb(0x0000FF)};
        return {};
    }
    std::shared_ptr<Sprite> AvatarSprite(int id) override {
        asked.push_back(id);
        return avatar;
    }
    std::shared_ptr<Sprite> CharacterSprite(int) override { return nullptr; }
    std::shared_ptr<Sprite> avatar = Dot();
    std::vector<int> asked;
};

// Appends each call in order. The avatar pointer is stored without ownership, so it may be
// compared only while the plate's renderer exists.
class FakeInfo : public IPlayerInfoGameView {
  public:
    void CreateInfo(const UserData& data, int index) override { created.push_back({data, index}); }
    void OpenPlayer(int index, platform::render::SpriteRenderer* avatar) override {
        opened.push_back({index, avatar});
    }
    std::vector<std::pair<UserData, int>> created;
    std::vector<std::pair<int, platform::render::SpriteRenderer*>> opened;
};

// The member order matters: world is built before scope and destroyed after it. The character
// pointer owns nothing, since the figure belongs to the world.
struct Table {
    Table() : world(TestWorld::Settings{.frameDelta = 0.05f}), scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        sounds = framework::testing::SoundProbe(*hub, {Sound::Button_click_in});
        catalogue = std::make_shared<FakeCatalogue>();
        // The fake is set before the figure is built, so lookups made while building or seating do
        // not reach the placeholder.
        SeatCatalogue::Set(world, catalogue);
        character = TrucoCharacter::Create("Seat");
    }
    static UserData Ana() {
        // The tests rely on avatar 7 and name colour 3 in this record; 3 is the id for which
        // FakeCatalogue has a gradient.
        return UserData("uid-ana", "", 7, "Ana", 0, 3, 1, 10, 110, 1, 1, 0, 0, 3, false);
    }

    TestWorld world;
    World::Scope scope;
    framework::testing::SoundProbe sounds;
    std::shared_ptr<FakeCatalogue> catalogue;
    TrucoCharacter* character;
};

TEST(TrucoCharacter, NoFigurePartsBeforeTheFirstSeating) {
    Table t;
    EXPECT_EQ(t.character->Balloon(), nullptr);
    EXPECT_EQ(t.character->Panel(), nullptr);
    for (auto* anchor : t.character->CardHand()) EXPECT_EQ(anchor, nullptr);
    // The figure object exists from Create on; it is only switched off.
    EXPECT_FALSE(t.character->GetPlayerVisuals()->activeSelf());
    // Nothing to show on yet: these change nothing and do not fail.
    t.character->ShowOkBalloon();
    t.character->ShowBalloonText("Truco!", 2);
    t.character->SendStickerSignal(StickersSignal::HEARTS);
    // The sticker click heard in a seated figure must not sound when there is no balloon to show
    // the sticker.
    EXPECT_EQ(t.sounds.Played(Sound::Button_click_in), 0);
    // Panel() is null here, yet BarCount answers with the full plate because it reads through
    // _visuals.
    EXPECT_EQ(t.character->BarCount(), 5);
}

TEST(TrucoCharacter, InitFillsThePlate) {
    Table t;
    FakeInfo info;
    t.character->SetIndex(2);
    t.character->Init(Table::Ana());
    auto* panel = t.character->Panel();
    ASSERT_NE(panel, nullptr);
    // Panel() is reachable only after an Init, so the first one runs without the view. That is why
    // created holds one entry below and not two.
    panel->playerInfoGameView = &info;
    panel->index = 2;
    t.character->Init(Table::Ana());  // seated again, now with the player information in place

    EXPECT_EQ(t.character->Data(), Table::Ana());
    EXPECT_TRUE(t.character->GetPlayerVisuals()->activeInHierarchy());
    EXPECT_EQ(panel->_nameText->text(), "Ana");
    const auto& gradient = panel->_nameText->settings.gradient;
    EXPECT_TRUE(gradient.enabled);
    // The first and last of the three stops land at the left and right ends: red and blue.
    EXPECT_EQ(gradient.topLeft, Color::FromRgb(0xFF0000));
    EXPECT_EQ(gradient.topRight, Color::FromRgb(0x0000FF));
    EXPECT_EQ(panel->accountUid, "uid-ana");
    EXPECT_EQ(panel->_perfilImage->sprite, t.catalogue->avatar);
    ASSERT_FALSE(t.catalogue->asked.empty());
    // Both Init calls ask for the avatar, so the last id is compared and the number of requests is
    // left open.
    EXPECT_EQ(t.catalogue->asked.back(), 7);
    ASSERT_EQ(info.created.size(), 1u);
    EXPECT_EQ(info.created[0].first, Table::Ana());
    EXPECT_EQ(info.created[0].second, 2);

    // A tap on the plate opens that player's information.
    panel->GetComponent<platform::ui::TapArea>()->onTapped.Invoke();
    ASSERT_EQ(info.opened.size(), 1u);
    EXPECT_EQ(info.opened[0].first, 2);
    EXPECT_EQ(info.opened[0].second, panel->_perfilImage);

    // A name colour without a gradient is drawn plain; a nick is never read as markup.
    auto bot = UserData::Bot();
    bot.UserNickName = "<color=red>Zé</color>";
    t.character->Init(bot);
    EXPECT_FALSE(panel->_nameText->settings.gradient.enabled);
    EXPECT_EQ(panel->_nameText->text(), "<color=red>Zé</color>");
    EXPECT_FALSE(panel->_nameText->settings.richText);
}

TEST(TrucoCharacter, SeatingAgainHidesTheBalloonAndStopsTheTimer) {
    Table t;
    t.character->Init(Table::Ana());
    // A request and a turn are started first, so that the second Init has something to clear.
    t.character->Balloon()->BeginRequest();
    t.character->Panel()->BeginTurn(15, false);
    t.character->Init(UserData::Bot());
    EXPECT_FALSE(t.character->Balloon()->IsShown());
    EXPECT_FALSE(t.character->Panel()->ismyTurn);
}

TEST(TrucoCharacter, HiddenFigureStaysHiddenWhenSeated) {
    Table t;
    // No figure is active yet, so this call only stores the flag; the Init below has to respect
    // it.
    t.character->SetVisible(false);
    t.character->Init(Table::Ana());
    // Looks at the figure's own flag, so the result does not depend on whether its parents are
    // active.
    EXPECT_FALSE(t.character->GetPlayerVisuals()->activeSelf());
    t.character->SetVisible(true);
    EXPECT_TRUE(t.character->GetPlayerVisuals()->activeSelf());
}

TEST(TrucoCharacter, FigureReachesBalloonPlateAndHand) {
    Table t;
    t.character->Init(Table::Ana());
    auto hand = t.character->CardHand();
    for (auto* anchor : hand) ASSERT_NE(anchor, nullptr);
    // Neighbouring anchors must be separate objects, or two cards would share one place.
    EXPECT_NE(hand[0], hand[1]);
    EXPECT_NE(hand[1], hand[2]);

    t.character->SendStickerSignal(StickersSignal::HEARTS);
    EXPECT_NE(t.character->Balloon()->Sticker(), nullptr);
    // One sticker gives one click; the unseated figure in the first test gave none.
    EXPECT_EQ(t.sounds.Played(Sound::Button_click_in), 1);
    t.character->ShowBalloonText("Truco!", 2);
    EXPECT_EQ(t.character->Balloon()->Caption(), "Truco!");
    // The caption takes the place of the sticker sent just before it.
    EXPECT_EQ(t.character->Balloon()->Sticker(), nullptr);
    t.character->ShowOkBalloon();
    EXPECT_EQ(t.character->Balloon()->Icon(),
              t.character->Balloon()->_answers->GetData(TrucoAnswerId::ACCEPT).Icon);

    t.character->SetBarCount(2);
    EXPECT_EQ(t.character->Panel()->BarCount(), 2);
    // Lowering the count to 2 leaves the maximum at 5.
    EXPECT_EQ(t.character->MaxBar(), 5);
    t.character->Panel()->BeginTurn(15, false);
    t.character->EndTurn();
    EXPECT_FALSE(t.character->Panel()->ismyTurn);
}

TEST(TrucoCharacter, CardGestureEndsAtOnce) {
    Table t;
    t.character->Init(Table::Ana());
    auto handle = t.character->StartRoutine(t.character->PlayCardAnim());
    // No frame runs between the start and this check, so the gesture has to finish within
    // StartRoutine itself.
    EXPECT_FALSE(handle.IsRunning());
    t.character->DealerPlaycardAnim();
    // One frame gives the gesture that nobody waits on a chance to run; the test only needs it not
    // to fail.
    t.world.RunFrames(1);
}

TEST(TrucoCharacter, VoiceLinesGoToTheVoiceHook) {
    Table t;
    t.character->Init(Table::Ana());
    t.character->PlayVoice(VoiceClip::Accept, 0);  // no hook yet: nothing happens
    std::vector<std::pair<VoiceClip, int>> played;
    // The hook holds a reference to the local vector, so it must not be called once the test body
    // has ended.
    t.character->voicePlayer = [&](VoiceClip clip, int index) { played.push_back({clip, index}); };
    t.character->PlayVoice(VoiceClip::TrucoThree, 2);
    // The cast value is not an entry of VoiceClip and has to be dropped, which leaves the
    // TrucoThree call as the only one recorded.
    t.character->PlayVoice(static_cast<VoiceClip>(42), 0);
    ASSERT_EQ(played.size(), 1u);
    EXPECT_EQ(played[0].first, VoiceClip::TrucoThree);
    EXPECT_EQ(played[0].second, 2);
}

TEST(TrucoCharacter, NewVoiceLineCutsThePlayingOne) {
    Table t;
    t.character->Init(Table::Ana());
    auto first = platform::audio::AudioClip::Silence("first", 60, 1000);
    auto second = platform::audio::AudioClip::Silence("second", 60, 1000);
    auto& mixer = platform::audio::AudioSystem::Of(t.world);
    t.character->PlayVoice(first);
    EXPECT_EQ(mixer.playingCount(*first), 1);
    t.character->PlayVoice(second);
    // The seat has a single source, so the first clip must be down to 0 as soon as the second one
    // starts.
    EXPECT_EQ(mixer.playingCount(*first), 0);
    EXPECT_EQ(mixer.playingCount(*second), 1);
    // No clip: the playing line stops and nothing starts.
    t.character->PlayVoice(nullptr);
    EXPECT_FALSE(t.character->_audio->isPlaying());
}

TEST(TrucoCharacter, DisablingHidesTheBalloonAndEndsTheTurn) {
    Table t;
    t.character->Init(Table::Ana());
    t.character->Balloon()->ShowBalloonText("Truco!", 10);
    t.character->Panel()->BeginTurn(15, false);
    // Disabling leads to OnDisable, which hides the balloon at once and ends the turn. No frame
    // runs before the checks, so the ten seconds of the caption cannot have run out by themselves.
    t.character->setEnabled(false);
    EXPECT_FALSE(t.character->Balloon()->IsShown());
    EXPECT_FALSE(t.character->Panel()->ismyTurn);
}

}  // namespace
