/*
 * Builds the feedback, rating and support forms from constant row tables. Each builder follows the
 * same path: lay the rows out, let Shut switch the root off and add the view, fill in the view's
 * references, then let Wake switch the root on. The view thus wakes with its references set, and
 * the form stays unseen because its canvas group is hidden. The rating form has to be built before
 * the feedback form, which takes it as an argument and links the two views to each other.
 */
#include "menus/forms/FormScreens.h"

#include <string>

#include "framework/widgets/ScreenTheme.h"
#include "menus/forms/FormTexts.h"
#include "menus/forms/FormViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;
using platform::engine::GameObject;
using platform::engine::World;
namespace T = FormTexts;

namespace {

// A text box is a box row with its text and hint rows.
const UiRow kFeedbackRows[] = {
    {"Feedback", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"FeedbackShade", K::Image, "Feedback", A::Stretch, 0, 0, 0, 0, "shade"},
    {"FeedbackBox", K::Image, "Feedback", A::Center, 0, 0, 1000, 900, "panel.light"},
    {"FeedbackTitle", K::Label, "FeedbackBox", A::Top, 0, 30, 800, 100, "title.dark", T::kFeedbackTitle},
    {"FeedbackClose", K::Button, "FeedbackBox", A::TopLeft, 900, 20, 80, 80, "button.red", T::kClose},
    {"FeedbackMessage", K::Image, "FeedbackBox", A::Top, 0, 170, 900, 300, "panel"},
    {"FeedbackMessageText", K::Label, "FeedbackMessage", A::Stretch, 28, 10, 0, 0, "text"},
    {"FeedbackMessageHint", K::Label, "FeedbackMessage", A::Stretch, 28, 10, 0, 0, "text.small",
     T::kFeedbackHint},
    {"FeedbackWarning", K::Label, "FeedbackBox", A::Top, 0, 500, 900, 160, "text.dark", T::kWeWillBeInTouch},
    {"FeedbackSend", K::Button, "FeedbackBox", A::Bottom, 0, 50, 560, 130, "button", T::kSend},
};

// The buttons are stacked with gaps of 30: 360 + 130 + 30 = 520 and 520 + 130 + 30 = 680. The last
// ends at 800 and leaves 60 to the edge of the box.
const UiRow kRateRows[] = {
    {"Rate", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"RateShade", K::Image, "Rate", A::Stretch, 0, 0, 0, 0, "shade"},
    {"RateBox", K::Image, "Rate", A::Center, 0, 0, 900, 860, "panel.light"},
    {"RateTitle", K::Label, "RateBox", A::Top, 0, 40, 800, 100, "title.dark", T::kRateTitle},
    {"RateBody", K::Label, "RateBox", A::Top, 0, 160, 800, 160, "text.dark", T::kRateBody},
    {"RateStore", K::Button, "RateBox", A::Top, 0, 360, 600, 130, "button", T::kRate},
    {"RateOpinion", K::Button, "RateBox", A::Top, 0, 520, 600, 130, "button.blue", T::kSendOpinion},
    {"RateLater", K::Button, "RateBox", A::Top, 0, 680, 600, 120, "button.red", T::kNotNow},
};

// The address box ends at 50 + 780 = 830, so the icon at 860 stands 30 to its right. Both have
// their middle at 230: 170 + 60 and 190 + 40.
const UiRow kSupportRows[] = {
    {"Support", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"SupportShade", K::Image, "Support", A::Stretch, 0, 0, 0, 0, "shade"},
    {"SupportBox", K::Image, "Support", A::Center, 0, 0, 1000, 1000, "panel.light"},
    {"SupportTitle", K::Label, "SupportBox", A::Top, 0, 30, 800, 100, "title.dark", T::kSupportTitle},
    {"SupportClose", K::Button, "SupportBox", A::TopLeft, 900, 20, 80, 80, "button.red", T::kClose},
    {"SupportEmail", K::Image, "SupportBox", A::TopLeft, 50, 170, 780, 120, "panel"},
    {"SupportEmailText", K::Label, "SupportEmail", A::Stretch, 28, 10, 0, 0, "text"},
    {"SupportEmailHint", K::Label, "SupportEmail", A::Stretch, 28, 10, 0, 0, "text.small",
     T::kSupportEmailHint},
    {"SupportEmailIcon", K::Image, "SupportBox", A::TopLeft, 860, 190, 80, 80, "icon"},
    {"SupportMessage", K::Image, "SupportBox", A::Top, 0, 340, 900, 420, "panel"},
    {"SupportMessageText", K::Label, "SupportMessage", A::Stretch, 28, 10, 0, 0, "text"},
    {"SupportMessageHint", K::Label, "SupportMessage", A::Stretch, 28, 10, 0, 0, "text.small",
     T::kSupportMessageHint},
    {"SupportSend", K::Button, "SupportBox", A::Bottom, 0, 50, 560, 130, "button", T::kSend},
};

// Most characters a field accepts: the first for the support form's address, the second for the
// message of either form.
constexpr int kAddressLimit = 254;
constexpr int kMessageLimit = 1000;

// Makes the box row with the given id an input field and finds its parts by suffix: "SupportEmail"
// needs the rows "SupportEmailText" and "SupportEmailHint". A new text box must keep to this
// naming.
ui::InputField* Field(const UiLayout& layout, const std::string& id, int limit) {
    auto* field = layout.At(id).AddComponent<ui::InputField>();
    auto* text = layout.Get<ui::Label>(id + "Text");
    field->textComponent = text;
    field->placeholder = layout.Get<ui::Label>(id + "Hint");
    // Typed text is shown as it is; with rich text on, tags in it would be taken as formatting.
    if (text) text->setRichText(false);
    field->setCharacterLimit(limit);
    return field;
}

// The panel wakes once its parts are set: its root stays off until Wake.
template <class View>
View* Shut(const UiLayout& layout, const char* id) {
    // The root has to be off before the view is added, or the view would wake with empty
    // references.
    auto& root = layout.At(id);
    root.SetActive(false);
    auto* view = root.AddComponent<View>();
    // The hidden group keeps the form out of sight after Wake has made its root active again.
    view->_canvas = UiLayout::HiddenGroup(root);
    return view;
}

// The last step of each builder; a reference set after it comes too late for code that runs when
// the view wakes.
template <class View>
View* Wake(View* view) {
    view->gameObject().SetActive(true);
    return view;
}

}  // namespace

namespace FormScreens {

SendMailView* BuildFeedback(World& world, GameObject& parent, RateGameView& rate) {
    auto layout = UiLayout::Build(world, parent, kFeedbackRows, ScreenTheme());
    auto* view = Shut<SendMailView>(layout, "Feedback");
    // The view takes a list of close buttons, and this form has just the one in its corner.
    view->_CloseButtons = {layout.Get<ui::Button>("FeedbackClose")};
    view->_SendButton = layout.Get<ui::Button>("FeedbackSend");
    view->textInput = Field(layout, "FeedbackMessage", kMessageLimit);
    view->warningText = layout.Get<ui::Label>("FeedbackWarning");
    view->rateGameView = &rate;
    // The link back is set on a view that is already awake, so the rating form has no feedback
    // form to open until this builder has run.
    rate.sendMailView = view;
    return Wake(view);
}

RateGameView* BuildRate(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kRateRows, ScreenTheme());
    auto* view = Shut<RateGameView>(layout, "Rate");
    // This form has no button in its corner: "RateLater" is its one way to close without choosing.
    view->_CloseButtons = {layout.Get<ui::Button>("RateLater")};
    view->_RateButton = layout.Get<ui::Button>("RateStore");
    view->_OpinionButton = layout.Get<ui::Button>("RateOpinion");
    return Wake(view);
}

// The only form here with two input fields, each with its own limit; the icon beside the address
// is handed over as an image so the view can change it.
SupportView* BuildSupport(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kSupportRows, ScreenTheme());
    auto* view = Shut<SupportView>(layout, "Support");
    view->_CloseButtons = {layout.Get<ui::Button>("SupportClose")};
    view->_emailInput = Field(layout, "SupportEmail", kAddressLimit);
    view->_EmailIcon = layout.Get<ui::Image>("SupportEmailIcon");
    view->_MessageInput = Field(layout, "SupportMessage", kMessageLimit);
    view->_SendMsgButton = layout.Get<ui::Button>("SupportSend");
    return Wake(view);
}

// These give out the tables themselves without copying; the ids in them are the ones the builders
// above look up.
std::span<const UiRow> FeedbackRows() {
    return kFeedbackRows;
}
std::span<const UiRow> RateRows() {
    return kRateRows;
}
std::span<const UiRow> SupportRows() {
    return kSupportRows;
}

}  // namespace FormScreens
