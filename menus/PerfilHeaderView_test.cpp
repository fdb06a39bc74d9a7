/*
 * Checks the header against records that differ in premium tier and avatar. Each case builds its
 * own records, hub and header, plugs in a gradient source that answers with known colours, and
 * calls UpdatePerfil() directly.
 */
#include "menus/PerfilHeaderView.h"

#include <gtest/gtest.h>

#include "framework/hub/VNTools.h"
#include "menus/LoginScreens.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Text.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Label.h"
#include "playerdata/records/testing/RecordTesting.h"

namespace {

using platform::engine::Color;

// The last two fields are the expected results: whether the premium colours are asked for and
// whether the social picture shows.
struct HeaderCase {
    const char* why;
    int premiumTier;
    int avatar;
    bool premiumStops;
    bool social;
};

TEST(PerfilHeaderView, TheNickTakesThePremiumGradientOnlyForASubscriberAndTheSocialPictureOnlyForItsAvatar) {
    // Tier 2 is there because premium means tier 1 exactly; a test for "1 or more" would fail on
    // it.
    const HeaderCase cases[] = {
        {"a free player", 0, 5, false, false},
        {"a subscriber", 1, 5, true, false},
        {"another tier", 2, 5, false, false},
        {"the social avatar", 0, PerfilHeaderView::kSocialAvatar, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        records_testing::RecordsFixture records;
        platform::engine::World::Scope scope(records.world());
        records.OpenGate();
        records.LoadDefaults();
        auto* user = records.profile->User();
        user->PremiumTier = c.premiumTier;
        user->AvatarID = static_cast<AvatarImages>(c.avatar);
        // A nick that looks like markup, for the escaping check at the end.
        user->NickName = "<b>Ana</b>";
        records.world().CreateGameObject("Hub")->AddComponent<VNTools>();
        VNTools::Register<VNProfileController>(records.profile.get());
        auto* canvas = records.world().CreateGameObject("Canvas");
        canvas->AddComponent<platform::ui::Canvas>();
        auto* header = LoginScreens::BuildPerfilHeader(records.world(), *canvas);
        // Two different first colours tell from the drawn gradient which kind was asked for.
        const Color freeColour = Color::FromRgb(0x112233), premiumColour = Color::FromRgb(0xAABBCC);
        int asked = 0;
        header->gradientStops = [&](int colourId, bool premium) {
            ++asked;
            // The test sets no nick colour, so 2 comes from the loaded defaults.
            EXPECT_EQ(colourId, 2) << "the record's nick colour";
            return std::vector<Color>{premium ? premiumColour : freeColour, Color::White()};
        };
        header->UpdatePerfil();
        // The counter starts after the header is built, so it covers the one explicit call.
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(header->_nameText->gradient(),
                  platform::render::TextGradient::Horizontal(c.premiumStops ? premiumColour : freeColour,
                                                             Color::White()));
        EXPECT_EQ(header->_facebookImage->activeSelf(), c.social);
        EXPECT_EQ(header->_nameText->text().find("<b>"), std::string::npos)
            << "the nick's tags are shown as typed";
    }
}

}  // namespace
