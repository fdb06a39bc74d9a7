/*
 * Runs the real voice list in a test world against real player records, the catalogue and the
 * sound service, with fakes that record what the view asks of its host and the top bar.
 * VoicesFixture wires these together; a test may swap the voice profiles, then opens the list
 * through IVoiceList and compares the view's rows, captions, locks and recorded calls with what it
 * expects. Profiles have to be swapped before opening, because rows are filled at that moment.
 * Taps are made with Press on a row's own button, so they take the same path as a player's.
 */
#include "menus/voices/PlayerVoiceView.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "platform/audio/AudioSystem.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "progression/menu/IMainTopView.h"
#include "progression/rewards/testing/RewardTesting.h"

namespace {

using platform::engine::EnumToInt;

// What the detail screen lends the list, with every call kept.
struct FakeHost : IVoiceListHost {
    // Matches the character the fixture unlocks. The view asks for it on each listing, so changing
    // it takes effect at the next Open.
    RadivuririEnum character = RadivuririEnum::player110;
    std::vector<std::pair<std::string, float>> balloons;
    std::vector<float> speaks;
    // Keeps every order in sequence, so a test can see the figure raised on opening and put back
    // on closing.
    std::vector<int> layers;
    RadivuririEnum ShownCharacter() const override { return character; }
    void ActiveBalloon(const std::string& text, float seconds) override {
        balloons.emplace_back(text, seconds);
    }
    void PlayAnimSpeak(float seconds) override { speaks.push_back(seconds); }
    void SetCharacterNumberLayer(int order) override { layers.push_back(order); }
};

// Flattens each call into one string that a test can compare: a left-aligned title without
// currencies becomes "show VOZES left", and hiding with currencies becomes "hide counters".
struct FakeTopView : IMainTopView {
    std::vector<std::string> calls;
    void ShowPanel(const std::string& title, HeaderAlign align, bool showCurrencies) override {
        calls.push_back("show " + title + (align == HeaderAlign::Left ? " left" : " center") +
                        (showCurrencies ? " counters" : ""));
    }
    void HidePanel(bool showCurrencies) override {
        calls.push_back(showCurrencies ? "hide counters" : "hide");
    }
};

// The order must follow the VoiceClip enum, since the listing test walks this array alongside rows
// made in enum order. None is left out because it marks headers.
constexpr std::array<VoiceClip, 9> kKinds{VoiceClip::TrucoThree,  VoiceClip::TrucoSix, VoiceClip::TrucoNine,
                                          VoiceClip::TrucoTwelve, VoiceClip::Decline,  VoiceClip::Accept,
                                          VoiceClip::Team,        VoiceClip::Rival,    VoiceClip::War};

// A profile with `clips` lines of every kind (only the shipped clips 0 and 1 have a sound).
VoiceProfileData Profile(int clips, const std::string& who) {
    VoiceProfileData profile;
    for (auto kind : kKinds)
        for (int i = 0; i < clips; ++i) {
            auto& lines = profile.kinds[kind];
            // Profile(2, "110") gives the second Team line the path "Voices/110/Team-1" and the
            // text "110 Team 1". Paths and texts grow together, so one index fits both.
            lines.clips.push_back("Voices/" + who + "/" + std::string(platform::engine::EnumName(kind)) +
                                  "-" + std::to_string(i));
            lines.texts.push_back(who + " " + std::string(platform::engine::EnumName(kind)) + " " +
                                  std::to_string(i));
        }
    return profile;
}

// The voice list over a player's records on the on-device backend (character 110 just unlocked,
// signed in unless told) and the shipped catalogue, with the sound service and a fake top bar.
struct VoicesFixture {
    rewards_testing::RewardsFixture records;
    // Needs records to be constructed first, as it takes its world from there; keep the two
    // members in this order.
    platform::engine::World::Scope scope{records.world()};
    PlayerVoiceView* view = nullptr;
    DefinitionsController* definitions = nullptr;
    VNSound* sound = nullptr;
    FakeHost host;
    FakeTopView top;

    explicit VoicesFixture(bool signedIn = true) {
        if (signedIn) {
            records.Start();
        } else {
            // Without signing in, the defaults are loaded and the character is unlocked by hand,
            // so both kinds of fixture start with character 110 available.
            records.LoadDefaults();
            records.profile->GetTruqueiro(RadivuririEnum::player110).SetAvailable(1);
        }
        auto* hub = world().CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        VNTools::Register<VNProfileController>(records.profile.get());
        VNTools::Register<IMainTopView>(&top);
        definitions = hub->AddComponent<DefinitionsController>();
        sound = hub->AddComponent<VNSound>();
        auto* canvas = world().CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        view = PlayerVoiceView::Build(world(), *canvas);
        world().RunFrames(1);
    }
    // The registry was given the address of a member, so it is withdrawn here, before the
    // fixture's members are destroyed.
    ~VoicesFixture() { VNTools::Unregister<IMainTopView>(&top); }

    platform::engine::testing::TestWorld& world() { return records.backend.world; }
    // Profile 1 speaks for character 110, profile 2 for 120.
    void SetProfiles(std::vector<VoiceProfileData> profiles) {
        // Rows copy their captions when they are filled, so a swap made while the list is open
        // shows up only at the next listing.
        definitions->truqueiroVoices = TruqueiroVoiceService(std::move(profiles));
    }
    void Open() {
        // Going through the registered interface instead of the view pointer also checks that the
        // view's Awake registered it.
        VNTools::Get<IVoiceList>()->Open(host);
        world().RunFrames(1);
    }
    // A miss marks the test as failed and returns the first row, so the caller can go on; the list
    // must not be empty. Use it for clip rows: every header has kind None and index 0, so a search
    // for those finds just the first one.
    VoiceButtonLayout& Row(VoiceClip kind, int index) {
        for (auto& ref : view->objItens)
            if (auto* row = ref.Get(); row && row->voiceClip == kind && row->index == index) return *row;
        ADD_FAILURE() << "no row " << EnumToInt(kind) << " " << index;
        return *view->objItens.front().Get();
    }
    static std::string Text(VoiceButtonLayout& row) { return row._TextButton.Get()->text(); }
    static bool Locked(VoiceButtonLayout& row) { return row._ImageLock.Get()->activeSelf(); }
    // Returns -1 when the clip cannot be loaded, which keeps a missing asset apart from 0, a clip
    // that is not playing.
    int Playing(const std::string& path) {
        auto clip = view->clips().Load(path);
        return clip ? platform::audio::AudioSystem::Of(world()).playingCount(*clip) : -1;
    }
};

// Each kind's header, then its clips in order; a kind the profile lacks keeps its header.
TEST(PlayerVoiceView, ListsAHeaderPerKindAndARowPerClip) {
    // With shipped set, the catalogue is left alone and clips is ignored; otherwise clips gives
    // the wanted number of lines per kind.
    struct Case {
        const char* why;
        bool shipped;
        std::map<VoiceClip, int> clips;  // per kind; missing kinds have none
    } cases[] = {
        {"the shipped profile", true, {}},
        {"no war cry, three partner lines",
         false,
         {{VoiceClip::TrucoThree, 1}, {VoiceClip::Team, 3}, {VoiceClip::Rival, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        VoicesFixture f;
        if (!c.shipped) {
            auto profile = Profile(3, "110");
            // Starts from three lines of each kind and cuts them down to the wanted number. A kind
            // with none is erased, so the profile has no entry for it at all. The second case
            // leaves 1 + 3 + 2 = 6 clips, which with nine headers makes 15 rows.
            for (auto kind : kKinds) {
                auto it = c.clips.find(kind);
                auto& lines = profile.kinds[kind];
                const int n = it == c.clips.end() ? 0 : it->second;
                lines.clips.resize(n);
                lines.texts.resize(n);
                if (n == 0) profile.kinds.erase(kind);
            }
            f.SetProfiles({Profile(2, "100"), profile});
        }
        f.Open();
        ASSERT_TRUE(f.view->shown());
        const auto& voices = f.definitions->truqueiroVoices;
        // Position in objItens, moved on by each header and clip. Comparing it with the size after
        // the loop catches surplus rows at the end.
        std::size_t at = 0;
        for (auto kind : kKinds) {
            SCOPED_TRACE(std::string(platform::engine::EnumName(kind)));
            ASSERT_LT(at, f.view->objItens.size());
            auto& header = *f.view->objItens[at++].Get();
            EXPECT_EQ(header.voiceClip, VoiceClip::None);
            EXPECT_EQ(VoicesFixture::Text(header), PlayerVoiceView::GetTextButton(kind));
            EXPECT_FALSE(header._ButtonLayout.Get()->interactable());
            EXPECT_FALSE(VoicesFixture::Locked(header));
            const int n = voices.GetVoiceAmount(110, kind);
            // The shipped profile is expected to hold two lines of each kind, which makes 9 + 18 =
            // 27 rows.
            EXPECT_EQ(n, c.shipped ? 2 : (c.clips.count(kind) ? c.clips.at(kind) : 0));
            for (int i = 0; i < n; ++i) {
                ASSERT_LT(at, f.view->objItens.size());
                auto& row = *f.view->objItens[at++].Get();
                EXPECT_EQ(row.voiceClip, kind);
                EXPECT_EQ(row.index, i);
                EXPECT_EQ(VoicesFixture::Text(row), voices.GetText(110, kind, i));
                EXPECT_TRUE(row._ButtonLayout.Get()->interactable());
            }
        }
        EXPECT_EQ(at, f.view->objItens.size());
        EXPECT_EQ(f.host.layers, std::vector<int>{121});
        EXPECT_EQ(f.top.calls, std::vector<std::string>{"show VOZES left"});
    }
}

// Builds both row tables without the view or any player data, so a mistake in a table shows up
// here by itself.
TEST(PlayerVoiceView, EveryLayoutBuilds) {
    platform::engine::testing::TestWorld world;
    platform::engine::World::Scope scope(world);
    auto* root = world.CreateGameObject("Canvas");
    root->AddComponent<platform::ui::Canvas>();
    for (auto rows : {PlayerVoiceView::ScreenRows(), PlayerVoiceView::RowRows()})
        EXPECT_NO_THROW(Varnel::Games::UiLayout::Build(world, *root, rows, ScreenTheme()));
}

// The titles are spelled out instead of taken from VoiceTexts, so a changed text or a swapped case
// fails here.
TEST(PlayerVoiceView, HeaderTitles) {
    const std::pair<VoiceClip, const char*> titles[] = {
        {VoiceClip::TrucoThree, "Pedir Truco"},
        {VoiceClip::TrucoSix, "Pedir Seis"},
        {VoiceClip::TrucoNine, "Pedir Nove"},
        {VoiceClip::TrucoTwelve, "Pedir Doze"},
        {VoiceClip::Decline, "Correr"},
        {VoiceClip::Accept, "Aceitar"},
        {VoiceClip::Team, "Vozes para o Parceiro"},
        {VoiceClip::Rival, "Vozes de Provocação"},
        {VoiceClip::War, "Grito de Guerra"},
        {VoiceClip::None, ""},
    };
    for (auto [kind, title] : titles) EXPECT_EQ(PlayerVoiceView::GetTextButton(kind), title);
}

// A new character holds its default lines only; with eight lines a kind the 81 rows pass the
// 50-row pool, which grows.
TEST(PlayerVoiceView, ANewCharacterShowsLocksOnAllButItsDefaultLinesAndThePoolGrows) {
    // These 16 lines are the ones a newly unlocked character starts with. Of the 72 clips listed
    // below, the other 56 should show a lock when signed in.
    const std::set<std::pair<VoiceClip, int>> open = {
        {VoiceClip::TrucoThree, 0},  {VoiceClip::TrucoSix, 0}, {VoiceClip::TrucoNine, 0},
        {VoiceClip::TrucoTwelve, 0}, {VoiceClip::Decline, 0},  {VoiceClip::Accept, 0},
        {VoiceClip::Team, 0},        {VoiceClip::Team, 1},     {VoiceClip::Team, 2},
        {VoiceClip::Team, 3},        {VoiceClip::Team, 4},     {VoiceClip::Team, 5},
        {VoiceClip::Team, 6},        {VoiceClip::Rival, 0},    {VoiceClip::Rival, 1},
        {VoiceClip::War, 0}};
    for (bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn ? "signed in" : "no account: every line open");
        VoicesFixture f(signedIn);
        f.SetProfiles({Profile(2, "100"), Profile(8, "110")});
        f.Open();
        // Nine headers and 9 * 8 clips make 81 rows. The first opening makes 50, and AddRow makes
        // the other 31 one at a time as the pool runs dry.
        ASSERT_EQ(f.view->objItens.size(), 9u + 9u * 8u);
        EXPECT_GE(f.view->rowsMade(), 81);
        for (auto kind : kKinds)
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE(std::string(platform::engine::EnumName(kind)) + " " + std::to_string(i));
                // Signed out, the right-hand side is false for each line, so no lock may show even
                // outside the default set.
                EXPECT_EQ(VoicesFixture::Locked(f.Row(kind, i)), signedIn && !open.count({kind, i}));
            }
    }
}

// A locked line plays all the same; a second tap stops the first line and its balloon and mouth
// take the new line's caption and length.
TEST(PlayerVoiceView, ATapPlaysTheLineLockedOrNotAndASecondTapReplacesIt) {
    VoicesFixture f;
    f.Open();
    const auto& voices = f.definitions->truqueiroVoices;
    // Index 1 of this kind is not among a new character's default lines, so it gives a locked row
    // without further setup.
    auto& locked = f.Row(VoiceClip::TrucoThree, 1);
    ASSERT_TRUE(VoicesFixture::Locked(locked));
    const std::string first = voices.GetVoice(110, VoiceClip::TrucoThree, 1);
    const std::string second = voices.GetVoice(110, VoiceClip::Rival, 0);
    auto firstClip = f.view->clips().Load(first);
    auto secondClip = f.view->clips().Load(second);
    ASSERT_TRUE(firstClip && secondClip) << "the build's generated voice clips";
    // With equal lengths, the checks on balloon and mouth times could not tell which of the two
    // lines they came from.
    ASSERT_NE(firstClip->length(), secondClip->length());

    locked._ButtonLayout.Get()->Press();
    ASSERT_EQ(f.host.balloons.size(), 1u);
    EXPECT_EQ(f.host.balloons[0].first, voices.GetText(110, VoiceClip::TrucoThree, 1));
    EXPECT_FLOAT_EQ(f.host.balloons[0].second, firstClip->length());
    EXPECT_EQ(f.host.speaks, std::vector<float>{firstClip->length()});
    EXPECT_EQ(f.Playing(first), 1);

    // A quarter of the way in, the first line is still sounding, so a count of 0 after the second
    // tap means it was cut off and did not simply end.
    f.world().RunFor(firstClip->length() / 4);
    f.Row(VoiceClip::Rival, 0)._ButtonLayout.Get()->Press();
    ASSERT_EQ(f.host.balloons.size(), 2u);
    EXPECT_EQ(f.host.balloons[1].first, voices.GetText(110, VoiceClip::Rival, 0));
    EXPECT_FLOAT_EQ(f.host.balloons[1].second, secondClip->length());
    EXPECT_FLOAT_EQ(f.host.speaks.back(), secondClip->length());
    EXPECT_EQ(f.Playing(first), 0) << "the line in progress stops";
    EXPECT_EQ(f.Playing(second), 1);

    // Headers take no taps.
    f.view->objItens.front().Get()->_ButtonLayout.Get()->Press();
    // A header is held back twice: its button is not interactable, and PlayVoice returns at once
    // for None.
    EXPECT_EQ(f.host.balloons.size(), 2u);
}

// Closing gives the figure back its order and the top bar its title; reopening lists the host's
// character of then, on the rows made before.
TEST(PlayerVoiceView, ReopeningForAnotherCharacterRebuildsTheRows) {
    VoicesFixture f;
    f.SetProfiles({Profile(2, "100"), Profile(2, "110"), Profile(3, "120")});
    f.Open();
    EXPECT_EQ(f.view->objItens.size(), 9u + 18u);
    EXPECT_EQ(VoicesFixture::Text(f.Row(VoiceClip::Team, 1)), "110 Team 1");
    f.view->Hide(true);
    f.world().RunFrames(1);
    EXPECT_TRUE(f.view->objItens.empty());
    EXPECT_EQ(f.host.layers, (std::vector<int>{121, 72}));
    EXPECT_EQ(f.top.calls, (std::vector<std::string>{"show VOZES left", "hide counters"}));

    // Character 120 must be available before the list opens again, because each row works out its
    // lock while it is being filled.
    f.records.profile->GetTruqueiro(RadivuririEnum::player120).SetAvailable(1);
    f.records.Drain();
    f.host.character = RadivuririEnum::player120;
    f.Open();
    EXPECT_EQ(f.view->objItens.size(), 9u + 27u);
    // The 36 rows needed now fit in the 50 made at the first opening, so the count must not rise.
    EXPECT_EQ(f.view->rowsMade(), PlayerVoiceView::kPoolRows);
    auto& row = f.Row(VoiceClip::Team, 2);
    EXPECT_EQ(VoicesFixture::Text(row), "120 Team 2");
    EXPECT_EQ(row.enumPlayer, RadivuririEnum::player120);
    // Team 2 belongs to the default lines and War 2 does not, so together they show that the locks
    // follow the new character's records.
    EXPECT_FALSE(VoicesFixture::Locked(row));
    EXPECT_TRUE(VoicesFixture::Locked(f.Row(VoiceClip::War, 2)));
    EXPECT_EQ(f.host.layers, (std::vector<int>{121, 72, 121}));
}

}  // namespace
