/*
 * Tests the daily charge button and the two explaining balloons against a menu fixture with
 * simulated time, videos and storage. ChargeMenu and Balloons build their objects by hand, and the
 * tests then advance the world's clock or raise the callbacks directly. Drain() is called before
 * stored values are compared. Each test builds its own fixture, so no state passes from one to the
 * next.
 */
#include <gtest/gtest.h>

#include "framework/monetisation/RewardID.h"
#include "platform/render/RichText.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Label.h"
#include "progression/trophyroad/InfoBalloonPanel.h"
#include "progression/trophyroad/TrophyChargeButton.h"
#include "progression/trophyroad/TrophyRoadTexts.h"
#include "progression/trophyroad/testing/TrophyTesting.h"

namespace {
using platform::engine::GameObject;
using trophy_testing::MenuFixture;
namespace ui = platform::ui;

constexpr auto kCharge = static_cast<std::int32_t>(RewardID::TrophyCharge);

struct ChargeMenu : MenuFixture {
    ChargeMenu() {
        auto* object = world().CreateGameObject("TrophyCharge");
        // The object stays inactive until its references are set, because OnEnable subscribes to
        // RewardButton and would skip a missing one.
        object->SetActive(false);
        auto* reward = world().CreateGameObject("RewardButton");
        reward->SetParent(object);
        auto* charges = world().CreateGameObject("Charges");
        charges->SetParent(object);
        auto* offer = world().CreateGameObject("Offer");
        offer->SetParent(object);
        button = object->AddComponent<TrophyChargeButton>();
        button->RewardButton = reward->AddComponent<ui::Button>();
        button->TrophyChargesText = charges->AddComponent<ui::Label>();
        button->ReceiveChargesText = offer->AddComponent<ui::Label>();
        // The canvas group sits on the parent object, so hiding the offer is separate from
        // deactivating the reward button below it.
        button->canvasGroup = object->AddComponent<ui::CanvasGroup>();
        object->SetActive(true);
    }
    int Charges() { return profile->TrophyCharge()->Charges; }
    bool Taken() { return profile->TrophyCharge()->RewardCollect; }
    // -1 while never written.
    int StoredCharges() {
        auto v = Stored("TrophyCharge/Charges");
        // A value never written is not an integer, and -1 keeps it distinct from a stored count of
        // 0.
        return v.is_number_integer() ? v.get<int>() : -1;
    }
    bool Shown() {
        // Checks the canvas group, not whether the reward button is active; during a request the
        // group can be shown while that button is hidden.
        return button->canvasGroup.Get()->alpha == 1 && button->canvasGroup.Get()->blocksRaycasts;
    }
    std::string Text() { return button->TrophyChargesText.Get()->text(); }
    TrophyChargeButton* button = nullptr;
};

TEST(TrophyChargeTest, TheButtonRefreshesOneSecondAfterStartAndOnEachVideoLoaded) {
    ChargeMenu f;
    f.backend.world.RunFor(0.5f);
    // At 0.5 s the refresh due at 1 s has not run, so the label is still empty; at 1.1 s it has.
    EXPECT_EQ(f.Text(), "");
    f.backend.world.RunFor(0.6f);
    EXPECT_EQ(f.Text(), "1");
    EXPECT_EQ(f.button->ReceiveChargesText.Get()->text(), "+1");
    EXPECT_TRUE(f.Shown());
    EXPECT_FALSE(f.button->RewardButton.Get()->interactable()) << "no video yet";
    // The loaded video makes the button clickable through OnVideoLoaded, with no further wait for
    // a timer.
    ASSERT_TRUE(f.VideoReady());
    f.backend.world.RunFrames(1);
    EXPECT_TRUE(f.button->RewardButton.Get()->interactable());
}

// A completion counts only for the video this button asked for, once per request.
TEST(TrophyChargeTest, OnlyARequestedChargeVideoAddsACharge) {
    // Each case lists the completions raised after an optional request, and how many charges they
    // should add in total.
    struct Case {
        const char* name;
        bool request;
        std::vector<std::int32_t> completions;
        int added;
    } cases[] = {
        {"the charge video", true, {kCharge}, 1},
        {"another video's reward", true, {static_cast<std::int32_t>(RewardID::DailyWheel)}, 0},
        {"a charge video nobody here asked for", false, {kCharge}, 0},
        {"a repeated completion", true, {kCharge, kCharge}, 1},
        {"another id, then the charge", true, {static_cast<std::int32_t>(RewardID::None), kCharge}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu for each case, as a paid charge would close the offer for the cases after it.
        ChargeMenu f;
        ASSERT_TRUE(f.VideoReady());
        const int before = f.Charges();
        // Calls the handler directly, so the case does not depend on the button having been
        // refreshed.
        if (c.request) f.button->OnClickReward();
        // Completions are raised by hand and in order. In the repeated case the first one sets the
        // paid flag, so the second stops at Requested(); in the last case the foreign id is
        // ignored and leaves the request open for the right one.
        for (auto id : c.completions) f.videos().CallOnComplete(id);
        f.Drain();
        EXPECT_EQ(f.Charges() - before, c.added);
        // Memory and storage are checked separately, so a charge that was added but never saved
        // would fail here.
        if (c.added)
            EXPECT_EQ(f.StoredCharges(), before + 1);
        else
            EXPECT_NE(f.StoredCharges(), before + 1);
        // The day's mark and the offer's visibility are opposites: a paid case is taken and
        // hidden, an unpaid one is neither.
        EXPECT_EQ(f.Taken(), c.added > 0);
        EXPECT_EQ(f.Shown(), c.added == 0);
    }
}

TEST(TrophyChargeTest, AWatchedVideoPaysAndHidesTheButtonUntilTheDailyReset) {
    ChargeMenu f;
    ASSERT_TRUE(f.VideoReady());
    f.backend.world.RunFrames(1);
    // Goes through the real click subscription, unlike the tests that call OnClickReward()
    // directly.
    f.button->RewardButton.Get()->Press();
    EXPECT_FALSE(f.button->RewardButton.Get()->gameObject().activeSelf());
    // A second tap while the video plays asks for nothing more.
    f.button->OnClickReward();
    // Waits for the simulated video to pay by itself, for at most 10 s, instead of raising the
    // completion by hand.
    ASSERT_TRUE(f.backend.world.RunUntil([&] { return f.Taken(); }, 10));
    f.Drain();
    // The player starts with 1 charge and the video adds 1; a second request from the extra tap
    // would have shown up as more.
    EXPECT_EQ(f.Charges(), 2);
    EXPECT_EQ(f.Stored("TrophyCharge/RewardCollect").get<bool>(), true);
    EXPECT_FALSE(f.Shown());
    // The daily reset clears the day's mark: the button shows again with the count.
    f.profile->TrophyCharge()->SetCanCollect(false);
    f.Drain();
    f.backend.world.RunFor(1.2f);
    EXPECT_TRUE(f.Shown());
    // The reset reopens the offer without taking back the charge earned.
    EXPECT_EQ(f.Text(), "2");
}

// Closing a video raises the loaded callback with the request still unpaid, which must end it
// without a payment.
TEST(TrophyChargeTest, AVideoClosedEarlyPaysNothingAndTheOfferComesBack) {
    ChargeMenu f;
    ASSERT_TRUE(f.VideoReady());
    f.backend.world.RunFrames(1);
    f.button->OnClickReward();
    ASSERT_TRUE(f.button->Requested());
    // Gives the video time to be on screen, so that its panel and close button exist.
    f.backend.world.RunFor(1);
    auto panels = f.world().Service<platform::ads::AdsService>().Panels();
    ASSERT_FALSE(panels.empty());
    auto& close = *panels.back().closeButton;
    // Clicks the middle of the close button, as a player would, so the closing runs through the
    // ads service.
    ASSERT_TRUE(f.world().Service<platform::ads::AdsService>().Click(close.x + close.width / 2,
                                                                     close.y + close.height / 2));
    f.backend.world.RunFrames(2);
    // The request has ended and the button is back, although nothing was paid.
    EXPECT_FALSE(f.button->Requested());
    EXPECT_TRUE(f.button->RewardButton.Get()->gameObject().activeSelf());
    // A completion arriving now is not for a request of this button.
    f.videos().CallOnComplete(kCharge);
    f.Drain();
    // Still the starting charge, and the day stays open for another try.
    EXPECT_EQ(f.Charges(), 1);
    EXPECT_FALSE(f.Taken());
}

TEST(TrophyChargeTest, TheChargesTextNamesTheCountOnlyWhenThereIsOne) {
    // Zero charges give the introduction alone, with no sentence about a count of 0.
    EXPECT_EQ(InfoTrophyChargePanel::ChargesText(0), TrophyRoadTexts::kChargesIntro);
    const std::string three = InfoTrophyChargePanel::ChargesText(3);
    EXPECT_EQ(three, std::string(TrophyRoadTexts::kChargesIntro) +
                         "Você tem <#0BADFFFF>3</color> cargas de troféu.\n");
    // Without the colour tags the sentence must still read correctly.
    EXPECT_EQ(platform::render::StripRichText(three),
              std::string(TrophyRoadTexts::kChargesIntro) + "Você tem 3 cargas de troféu.\n");
    auto runs = platform::render::ParseRichText(three, {});
    // Finds the run holding just the number, which shows that the colour covers the 3 and not the
    // words around it.
    auto coloured = std::find_if(runs.begin(), runs.end(), [](auto& r) { return r.text == "3"; });
    ASSERT_NE(coloured, runs.end());
    EXPECT_EQ(coloured->style.color, platform::engine::Color::FromRgb(0x0BADFF));
}

// Two balloons that refer to each other, as in the menu. They get no open or close buttons, which
// Awake() allows for, so the tests call Open() and Close() directly.
struct Balloons : MenuFixture {
    Balloons() {
        tokens = Make<InfoTokensPanel>("Tokens");
        charges = Make<InfoTrophyChargePanel>("Charges");
        tokens->infoTrophyChargePanel = charges;
        tokens->infoToken = TrophyRoadTexts::kInfoToken;
        charges->infoTokensPanel = tokens;
    }
    template <class T>
    T* Make(const char* name) {
        auto* object = world().CreateGameObject(name);
        // Inactive until the canvas group and label are set, so that Awake() finds the group and
        // can hide it.
        object->SetActive(false);
        auto* panel = object->AddComponent<T>();
        panel->canvasGroup = object->AddComponent<ui::CanvasGroup>();
        auto* text = world().CreateGameObject("Text");
        text->SetParent(object);
        panel->descriptionText = text->AddComponent<ui::Label>();
        object->SetActive(true);
        return panel;
    }
    InfoTokensPanel* tokens = nullptr;
    InfoTrophyChargePanel* charges = nullptr;
};

TEST(TrophyChargeTest, TheBalloonsExcludeEachOtherAndCloseAfterFourSeconds) {
    Balloons f;
    f.backend.world.RunFrames(1);
    EXPECT_FALSE(f.tokens->IsOpen());
    // Both the state and the look start closed, without anyone calling Close().
    EXPECT_EQ(f.tokens->canvasGroup.Get()->alpha, 0);
    f.charges->Open();
    // The fixture's player owns 1 charge, so the text includes the count sentence.
    EXPECT_EQ(f.charges->descriptionText.Get()->text(), InfoTrophyChargePanel::ChargesText(1));
    f.backend.world.RunFor(2);
    // Counting from the first opening, the charges balloon would close at 4 s and this one, opened
    // at 2 s, at 6 s. The checks at 5 s and 6.1 s fall on either side of that.
    f.tokens->Open();
    EXPECT_TRUE(f.tokens->IsOpen());
    EXPECT_FALSE(f.charges->IsOpen());
    EXPECT_EQ(f.tokens->descriptionText.Get()->text(), TrophyRoadTexts::kInfoToken);
    // The closed balloon's timer no longer runs; the open one's closes it after its own 4 s.
    f.backend.world.RunFor(3);
    EXPECT_TRUE(f.tokens->IsOpen());
    f.backend.world.RunFor(1.1f);
    EXPECT_FALSE(f.tokens->IsOpen());
    // Reopened, it gets a fresh 4 s.
    f.tokens->Open();
    f.backend.world.RunFor(3);
    // Reopened 3 s after the first opening and checked 3 s later: the first timer would have fired
    // at 4 s, so the balloon is still open at 6 s only if that timer was cancelled.
    f.tokens->Open();
    f.backend.world.RunFor(3);
    EXPECT_TRUE(f.tokens->IsOpen());
    f.tokens->Close();
    EXPECT_FALSE(f.tokens->IsOpen());
}

}  // namespace
