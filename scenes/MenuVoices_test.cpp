#include "scenes/MenuVoices.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "menus/characters/PlayerDetailView.h"
#include "menus/voices/PlayerVoiceView.h"
#include "platform/audio/AudioSource.h"
#include "platform/ui/InputService.h"
#include "platform/ui/Label.h"
#include "scenes/testing/AppTestWorld.h"

namespace {
using platform::engine::Color;
using scenes::testing::AppTestWorld;

const Color kPanel = Color::FromRgb(0x1E2838);
const Color kHeader = Color::FromRgb(0x2E6B4F);
const Color kClip = Color::FromRgb(0x2A3A52);
const Color kScreen = Color::FromRgb(0x17324D);
const Color kBalloon = Color::FromRgb(0xF4F1E8);

// Stands in for the character detail screen, which opens the list.
struct Host : IVoiceListHost {
    std::vector<std::string> balloons;
    std::vector<int> layers;
    RadivuririEnum ShownCharacter() const override { return RadivuririEnum::player110; }
    void ActiveBalloon(const std::string& text, float) override { balloons.push_back(text); }
    void PlayAnimSpeak(float) override {}
    void SetCharacterNumberLayer(int order) override { layers.push_back(order); }
};

void TapAt(AppTestWorld& w, platform::engine::GameObject& object) {
    auto r = w.PixelRect(object);
    auto& input = w.Service<platform::ui::InputService>();
    input.PointerDown(0, {r.x + r.width / 2, r.y + r.height / 2});
    input.PointerUp(0, {r.x + r.width / 2, r.y + r.height / 2});
    w.RunFrames(1);
}

// In the menu of a new guest: the list drawn with its headers and lines, a line tapped plays on
// the voice source with its caption, and the close button gives the figure its order back.
TEST(MenuVoicesTest, TheListDrawsAndATappedLinePlays) {
    AppTestWorld w;
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    auto* list = VNTools::Get<IVoiceList>();
    ASSERT_NE(list, nullptr);
    Host host;
    list->Open(host);
    w.RunFor(1);
    auto* view = w.FindObjectOfType<PlayerVoiceView>(true);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->shown());
    ASSERT_GE(view->objItens.size(), 3u);
    w.Render();

    auto& header = view->objItens[0].Get()->gameObject();
    auto& line = view->objItens[1].Get()->gameObject();
    EXPECT_GT(w.Share(w.PixelRect(header), AppTestWorld::Near(kHeader), 8), 0.5);
    EXPECT_GT(w.Share(w.PixelRect(line), AppTestWorld::Near(kClip), 8), 0.5);
    auto panel = w.PixelRect("VoicesList");
    // The list's margin, left of the rows.
    EXPECT_GT(w.Share({panel.x + 2, panel.y + panel.height * 0.2f, panel.width * 0.012f, panel.height * 0.6f},
                      AppTestWorld::Near(kPanel), 0),
              0.6);
    EXPECT_GT(w.Share(w.PixelRect("VoicesBack"), AppTestWorld::Near(kScreen), 8), 0.3);
    EXPECT_TRUE(w.HasText("VoicesTitle"));

    TapAt(w, header);
    EXPECT_TRUE(host.balloons.empty()) << "a header takes no tap";
    TapAt(w, line);
    ASSERT_EQ(host.balloons.size(), 1u);
    EXPECT_EQ(host.balloons[0], view->objItens[1].Get()->_TextButton.Get()->text());
    auto* voices = VNTools::Sound()->voiceSource.Get();
    ASSERT_NE(voices, nullptr);
    EXPECT_TRUE(voices->isPlaying());

    // More lines than fit: a finger drags the list up and the war cry at its end comes into view.
    auto& last = view->objItens.back().Get()->gameObject();
    auto panelBox = w.PixelRect("VoicesList");
    ASSERT_GT(w.PixelRect(last).y, panelBox.yMax());
    auto& input = w.Service<platform::ui::InputService>();
    const auto centre = w.CenterBox("VoicesList", 0);
    input.PointerDown(0, {centre.x, centre.y + 150});
    w.RunFrames(1);
    for (int step = 1; step <= 20; ++step) {
        input.PointerMove(0, {centre.x, centre.y + 150 - 40.f * step});
        w.RunFrames(1);
    }
    input.PointerUp(0, {centre.x, centre.y - 650});
    w.RunFor(2);
    EXPECT_LE(w.PixelRect(last).yMax(), panelBox.yMax() + 1);
    EXPECT_EQ(host.balloons.size(), 1u) << "a drag plays nothing";

    w.TapOn("VoicesClose");
    w.RunFor(1);
    EXPECT_FALSE(view->shown());
    EXPECT_EQ(host.layers, (std::vector<int>{121, 72}));
}

// The way a player gets there: a roster cell opens the character's detail screen, whose "VOZES"
// lists that character's lines over it, with the figure in front and the detail's balloon speaking.
TEST(MenuVoicesTest, TheDetailScreensButtonListsItsCharacter) {
    AppTestWorld w;
    ASSERT_TRUE(w.SignInAsGuest());
    w.RunFor(4);
    w.TapOn("OpenPlayers");
    w.RunFor(0.5f);
    w.TapOn("PlayerCell");
    w.RunFor(1);
    auto* detail = w.FindObjectOfType<PlayerDetailView>(true);
    ASSERT_TRUE(detail && detail->shown());
    w.TapOn("DetailVoices");
    w.RunFor(1);
    auto* view = w.FindObjectOfType<PlayerVoiceView>(true);
    ASSERT_TRUE(view && view->shown());
    ASSERT_GE(view->objItens.size(), 10u) << "nine headers and the lines";
    for (const auto& row : view->objItens) EXPECT_EQ(row.Get()->enumPlayer, detail->ShownCharacter());
    w.Render();
    EXPECT_GT(w.Share(w.PixelRect(view->objItens[0].Get()->gameObject()), AppTestWorld::Near(kHeader), 8), 0.5);

    auto& line = view->objItens[1].Get()->gameObject();
    TapAt(w, line);
    auto* balloon = detail->_balloon.Get();
    ASSERT_NE(balloon, nullptr);
    EXPECT_TRUE(balloon->activeInHierarchy());
    EXPECT_EQ(detail->_balloonText.Get()->text(), view->objItens[1].Get()->_TextButton.Get()->text());
    w.Render();
    w.SaveArtifact("menus/voices.png");
    // The figure and its balloon in front of the list, the balloon clear of the first rows.
    EXPECT_GT(w.Share(w.PixelRect(*balloon), AppTestWorld::Near(kBalloon), 8), 0.5);
    EXPECT_LE(w.PixelRect(*balloon).yMax(), w.PixelRect("VoicesList").y + 2);

    w.TapOn("VoicesClose");
    w.RunFor(1);
    EXPECT_FALSE(view->shown());
    EXPECT_TRUE(detail->shown()) << "back on the detail screen";
}

}  // namespace
