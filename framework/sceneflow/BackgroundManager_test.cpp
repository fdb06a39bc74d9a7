/*
 * Checks that the menu background and the splash screen pick the festive sprite under the same
 * condition. A fake event service has the event off in the first pass and on in the second, and
 * each pass builds a new world, so nothing carries over.
 */
#include "framework/sceneflow/BackgroundManager.h"

#include <gtest/gtest.h>

#include "framework/hub/IGameEvents.h"
#include "framework/sceneflow/SplashSeasonView.h"
#include "platform/engine/testing/TestWorld.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Image.h"

namespace {
using namespace platform;

// Replaces the hub's event service. It answers true for Christmas alone, and only while the flag
// is set.
class ChristmasNow : public HubService<IGameEvents> {
  public:
    bool christmas = true;
    bool GetGameEvent(GameEvents event) const override { return christmas && event == GameEvents::Christmas; }
};

TEST(SeasonalBackgrounds, ChristmasPatternOnlyWhileTheEventRuns) {
    for (bool christmas : {false, true}) {
        SCOPED_TRACE(christmas);
        engine::testing::TestWorld world;
        engine::World::Scope scope(world);
        auto* hub = world.CreateGameObject("Hub");
        hub->AddComponent<VNTools>();
        hub->AddComponent<ChristmasNow>()->christmas = christmas;
        auto plain = render::Sprite::Create(render::Texture::Create(4, 4));
        auto festive = render::Sprite::Create(render::Texture::Create(4, 4));

        auto* menu = world.CreateGameObject("Menu");
        // Inactive until the fields are set, since BackgroundManager reads them just once, in
        // Start.
        menu->SetActive(false);
        auto* image = menu->AddComponent<ui::Image>();
        image->sprite = plain;
        auto* background = menu->AddComponent<BackgroundManager>();
        background->imgPattern = image;
        background->texturePatternChristmas = festive;

        auto* splash = world.CreateGameObject("Splash");
        splash->SetActive(false);
        auto* splashImage = splash->AddComponent<ui::Image>();
        splashImage->sprite = plain;
        auto* view = splash->AddComponent<SplashSeasonView>();
        view->backgroundImage = splashImage;
        view->sprCrhistmas = festive;

        // Activation lets the menu's Start and the splash's OnEnable run, where the two sprites
        // are chosen.
        menu->SetActive(true);
        splash->SetActive(true);
        world.RunFrames(1);
        EXPECT_EQ(image->sprite, christmas ? festive : plain);
        EXPECT_EQ(splashImage->sprite, christmas ? festive : plain);
    }
}

}  // namespace
