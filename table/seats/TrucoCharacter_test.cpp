#include "table/seats/TrucoCharacter.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "framework/hub/VNTools.h"
#include "framework/sound/testing/SoundProbe.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Texture.h"
#include "platform/ui/TapArea.h"
#include "table/seats/IPlayerInfoGameView.h"
#include "table/seats/PlayerBalloon.h"
#include "table/seats/PlayerPanel.h"
#include "table/seats/PlayerVisuals.h"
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
    std::shared_ptr<Sprite> BadgeSprite(int) override { return nullptr; }
    std::shared_ptr<Sprite> avatar = Dot();
    std::vector<int> asked;
};

class FakeInfo : public IPlayerInfoGameView {
  public:
    void CreateInfo(const UserData& data, int index) override { created.push_back({data, index}); }
    void OpenPlayer(int index, platform::render::SpriteRenderer* avatar) override {
        opened.push_back({index, avatar});
    }
    std::vector<std::pair<UserData, int>> created;
    std::vector<std::pair<int, platform::render::SpriteRenderer*>> opened;
};

struct Table {
    Table() : world(TestWorld::Settings{.frameDelta = 0.05f}), scope(world) {
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        sounds = framework::testing::SoundProbe(*hub, {Sound::Button_click_in});
        catalogue = std::make_shared<FakeCatalogue>();
        SeatCatalogue::Set(world, catalogue);
        character = TrucoCharacter::Create("Seat");
    }
    static UserData Ana() {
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
    EXPECT_FALSE(t.character->GetPlayerVisuals()->gameObject().activeSelf());
    // Nothing to show on yet: these change nothing and do not fail.
    t.character->ShowOkBalloon();
    t.character->ShowBalloonText("Truco!", 2);
    t.character->SendStickerSignal(StickersSignal::HEARTS);
    EXPECT_EQ(t.sounds.Played(Sound::Button_click_in), 0);
    EXPECT_EQ(t.character->BarCount(), 5);
}

TEST(TrucoCharacter, InitFillsThePlate) {
    Table t;
    FakeInfo info;
    t.character->SetIndex(2);
    t.character->Init(Table::Ana());
    auto* panel = t.character->Panel();
    ASSERT_NE(panel, nullptr);
    panel->playerInfoGameView = &info;
    panel->index = 2;
    t.character->Init(Table::Ana());  // seated again, now with the player information in place

    EXPECT_EQ(t.character->Data(), Table::Ana());
    EXPECT_TRUE(t.character->GetPlayerVisuals()->gameObject().activeInHierarchy());
    EXPECT_EQ(panel->_nameText->text(), "Ana");
    const auto& gradient = panel->_nameText->settings.gradient;
    EXPECT_TRUE(gradient.enabled);
    EXPECT_EQ(gradient.topLeft, Color::FromRgb(0xFF0000));
    EXPECT_EQ(gradient.topRight, Color::FromRgb(0x0000FF));
    EXPECT_EQ(panel->accountUid, "uid-ana");
    EXPECT_EQ(panel->_perfilImage->sprite, t.catalogue->avatar);
    ASSERT_FALSE(t.catalogue->asked.empty());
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
    bot.UserNickName = "<b>Zé</b>";
    t.character->Init(bot);
    EXPECT_FALSE(panel->_nameText->settings.gradient.enabled);
    EXPECT_EQ(panel->_nameText->text(), "<b>Zé</b>");
    EXPECT_FALSE(panel->_nameText->settings.richText);

    // A long nick is cut to fit the plate.
    bot.UserNickName = "Maria Aparecida da Silva";
    t.character->Init(bot);
    EXPECT_EQ(panel->_nameText->text(), "Maria Aparecid…");
}

TEST(TrucoCharacter, SeatingAgainHidesTheBalloonAndStopsTheTimer) {
    Table t;
    t.character->Init(Table::Ana());
    t.character->Balloon()->BeginRequest();
    t.character->Panel()->BeginTurn(15, false);
    t.character->Init(UserData::Bot());
    EXPECT_FALSE(t.character->Balloon()->IsShown());
    EXPECT_FALSE(t.character->Panel()->ismyTurn);
}

TEST(TrucoCharacter, HiddenFigureStaysHiddenWhenSeated) {
    Table t;
    t.character->SetVisible(false);
    t.character->Init(Table::Ana());
    EXPECT_FALSE(t.character->GetPlayerVisuals()->gameObject().activeSelf());
    t.character->SetVisible(true);
    EXPECT_TRUE(t.character->GetPlayerVisuals()->gameObject().activeSelf());
}

TEST(TrucoCharacter, FigureReachesBalloonPlateAndHand) {
    Table t;
    t.character->Init(Table::Ana());
    auto hand = t.character->CardHand();
    for (auto* anchor : hand) ASSERT_NE(anchor, nullptr);
    EXPECT_NE(hand[0], hand[1]);
    EXPECT_NE(hand[1], hand[2]);

    t.character->SendStickerSignal(StickersSignal::HEARTS);
    EXPECT_NE(t.character->Balloon()->Sticker(), nullptr);
    EXPECT_EQ(t.sounds.Played(Sound::Button_click_in), 1);
    t.character->ShowBalloonText("Truco!", 2);
    EXPECT_EQ(t.character->Balloon()->Caption(), "Truco!");
    EXPECT_EQ(t.character->Balloon()->Sticker(), nullptr);
    t.character->ShowOkBalloon();
    EXPECT_EQ(t.character->Balloon()->Icon(),
              t.character->Balloon()->_answers->GetData(TrucoAnswerId::ACCEPT).Icon);

    t.character->SetBarCount(2);
    EXPECT_EQ(t.character->Panel()->BarCount(), 2);
    EXPECT_EQ(t.character->MaxBar(), 5);
    t.character->Panel()->BeginTurn(15, false);
    t.character->EndTurn();
    EXPECT_FALSE(t.character->Panel()->ismyTurn);
}

TEST(TrucoCharacter, CardGestureIsTheFiguresBody) {
    Table t;
    t.character->Init(Table::Ana());
    auto* body = t.character->GetPlayerVisuals()->_animBody.Get();
    auto handle = t.character->StartRoutine(t.character->PlayCardAnim());
    EXPECT_FALSE(handle.IsRunning());
    t.world.RunFrames(1);
    EXPECT_EQ(body->currentStateName(), "PlayCard_CLIP");
    ASSERT_TRUE(t.world.RunUntil([&] { return body->currentStateName() == "Idle_CLIP"; }, 5));
    t.character->DealerPlaycardAnim();
    t.world.RunFrames(1);
    EXPECT_EQ(body->currentStateName(), "PlayCard_CLIP");

    // A hidden figure has no gesture to wait for.
    t.character->SetVisible(false);
    EXPECT_FALSE(t.character->StartRoutine(t.character->PlayCardAnim()).IsRunning());
}

TEST(TrucoCharacter, TablePositionPlacesTheFigure) {
    struct Case {
        int index;
        PlayerPosition place;
        PlayerDiretory view;
        bool turned;
    } cases[] = {
        {0, PlayerPosition::BOTTOM_SIDE_RIGHT, PlayerDiretory::Back, false},
        {1, PlayerPosition::TOP_SIDE_RIGHT, PlayerDiretory::Front, false},
        {2, PlayerPosition::TOP_SIDE_LEFT, PlayerDiretory::Front, true},
        {3, PlayerPosition::BOTTOM_SIDE_LEFT, PlayerDiretory::Front, true},
        {7, PlayerPosition::BOTTOM_SIDE_RIGHT, PlayerDiretory::Front, false},
    };
    for (const auto& c : cases) {
        Table t;
        t.character->Init(Table::Ana());
        t.character->SetIndex(c.index);
        auto* visuals = t.character->GetPlayerVisuals();
        EXPECT_EQ(visuals->position, c.place) << c.index;
        EXPECT_EQ(visuals->playerDiretory, c.view) << c.index;
        EXPECT_EQ(visuals->_Torso->transform().IsMirrored(), c.turned) << c.index;
        EXPECT_EQ(t.character->Panel()->index, c.index);
        // The plate stays readable on a turned figure.
        EXPECT_FALSE(t.character->Panel()->transform().IsMirrored());
        // From behind the face is not drawn.
        EXPECT_EQ(visuals->_Mouth->sprite == nullptr, c.view == PlayerDiretory::Back) << c.index;
        EXPECT_LT(visuals->_LeftFeet->sortingOrder, t.character->Panel()->_nameText->sortingOrder);
    }
}

TEST(TrucoCharacter, VoiceLinesComeFromTheVoiceHookForTheSeatedCharacter) {
    Table t;
    t.character->Init(Table::Ana());
    platform::engine::LogCapture log;
    t.character->PlayVoice(VoiceClip::Accept, 0);  // no hook yet: no clip
    EXPECT_FALSE(t.character->_audio->isPlaying());
    EXPECT_TRUE(log.Contains("voice esta null!"));

    auto line = platform::audio::AudioClip::Silence("line", 1, 1000);
    std::vector<std::tuple<int, VoiceClip, int>> asked;
    t.character->voiceClip = [&](int character, VoiceClip clip, int index) {
        asked.push_back({character, clip, index});
        return line;
    };
    t.character->PlayVoice(VoiceClip::TrucoThree, 2);
    t.character->PlayVoice(static_cast<VoiceClip>(42), 0);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], std::make_tuple(110, VoiceClip::TrucoThree, 2));
    EXPECT_EQ(platform::audio::AudioSystem::Of(t.world).playingCount(*line), 1);

    // While the waiting room is up the seats keep quiet.
    t.character->PlayVoice(nullptr);
    bool muted = true;
    t.character->voiceMuted = [&] { return muted; };
    t.character->PlayVoice(VoiceClip::Accept, 0);
    EXPECT_FALSE(t.character->_audio->isPlaying());
    muted = false;
    t.character->PlayVoice(VoiceClip::Accept, 0);
    EXPECT_TRUE(t.character->_audio->isPlaying());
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
    EXPECT_EQ(mixer.playingCount(*first), 0);
    EXPECT_EQ(mixer.playingCount(*second), 1);
    // No clip: the playing line stops and nothing starts.
    t.character->PlayVoice(nullptr);
    EXPECT_FALSE(t.character->_audio->isPlaying());
}

TEST(TrucoCharacter, MouthMovesWhileTheLinePlays) {
    Table t;
    t.character->SetIndex(1);
    t.character->Init(Table::Ana());
    auto* visuals = t.character->GetPlayerVisuals();
    ASSERT_EQ(visuals->_Mouths.size(), 2u);
    auto closed = visuals->_Mouths[0], open = visuals->_Mouths[1];
    EXPECT_EQ(visuals->_Mouth->sprite, closed);
    // A line of one second: two steps of the moving mouth.
    t.character->PlayVoice(platform::audio::AudioClip::Silence("line", 1, 1000));
    EXPECT_EQ(visuals->_Mouth->sprite, open);
    t.world.RunFor(0.7f);
    EXPECT_EQ(visuals->_Mouth->sprite, open);
    EXPECT_TRUE(t.character->_audio->isPlaying());
    t.world.RunFor(0.2f);
    EXPECT_EQ(visuals->_Mouth->sprite, closed);
    t.world.RunFor(0.3f);
    EXPECT_FALSE(t.character->_audio->isPlaying());

    // A figure hidden mid-line is seen again with its mouth closed.
    t.character->PlayVoice(platform::audio::AudioClip::Silence("again", 2, 1000));
    t.character->SetVisible(false);
    t.character->SetVisible(true);
    EXPECT_EQ(visuals->_Mouth->sprite, closed);
}

TEST(TrucoCharacter, DisablingHidesTheBalloonAndEndsTheTurn) {
    Table t;
    t.character->Init(Table::Ana());
    t.character->Balloon()->ShowBalloonText("Truco!", 10);
    t.character->Panel()->BeginTurn(15, false);
    t.character->setEnabled(false);
    EXPECT_FALSE(t.character->Balloon()->IsShown());
    EXPECT_FALSE(t.character->Panel()->ismyTurn);
}

}  // namespace
