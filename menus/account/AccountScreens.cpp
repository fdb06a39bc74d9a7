/*
 * Builds the account panel from a flat row table and connects its view components. The rows name
 * their parent by id and give the place, style and text; Build turns them into objects, then looks
 * parts up by the same ids to fill the views' fields. A row's id is thus shared between the table
 * and the code, and renaming one means renaming the other. The root stays inactive during the
 * wiring and is switched on last, still hidden by its canvas group. The link, verification and
 * info sub-panels all point back to the account view, which holds each of them.
 */
#include "menus/account/AccountScreens.h"

#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderVN.h"
#include "menus/account/AccountTexts.h"
#include "menus/account/AccountViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;
namespace T = AccountTexts;
using platform::engine::GameObject;
using platform::engine::World;

namespace {

// Under the menu's top bar; the sub-panels share the box and show one at a time. A text box is a
// box row with its text and hint rows.
const UiRow kAccountRows[] = {
    {"Account", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"AccountShade", K::Image, "Account", A::Top, 0, 310, 1080, 1610, "shade"},
    {"AccountBox", K::Image, "Account", A::Top, 0, 330, 1040, 1400, "panel.light"},
    {"AccountTitle", K::Label, "AccountBox", A::Top, 0, 30, 800, 90, "title.dark", T::kAccount},
    {"AccountClose", K::Button, "AccountBox", A::TopLeft, 940, 20, 80, 80, "button.red", "X"},
    {"AccountSlider", K::Image, "AccountBox", A::Top, 0, 140, 600, 30, "bar.back"},
    {"AccountSliderFill", K::Image, "AccountSlider", A::Stretch, 0, 0, 0, 0, "bar.fill"},

    {"AccountLink", K::Group, "AccountBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"LinkTitle", K::Label, "AccountLink", A::Top, 0, 200, 900, 80, "title.dark", T::kConnectTitle},
    {"LinkEmail", K::Image, "AccountLink", A::Top, 0, 320, 820, 120, "panel"},
    {"LinkEmailText", K::Label, "LinkEmail", A::Stretch, 28, 10, 0, 0, "text"},
    {"LinkEmailHint", K::Label, "LinkEmail", A::Stretch, 28, 10, 0, 0, "text.small", T::kEmailHint},
    {"LinkPassword", K::Image, "AccountLink", A::Top, 0, 480, 820, 120, "panel"},
    {"LinkPasswordText", K::Label, "LinkPassword", A::Stretch, 28, 10, 0, 0, "text"},
    {"LinkPasswordHint", K::Label, "LinkPassword", A::Stretch, 28, 10, 0, 0, "text.small", T::kPasswordHint},
    {"LinkRegister", K::Button, "AccountLink", A::Top, 0, 680, 560, 130, "button", T::kRegister},
    {"LinkCancel", K::Button, "AccountLink", A::Top, 0, 840, 560, 110, "button.red", T::kCancel},

    {"AccountVerify", K::Group, "AccountBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"VerifyText", K::Label, "AccountVerify", A::Top, 0, 200, 900, 160, "text.dark", T::kVerifyText},
    {"VerifyEmail", K::Image, "AccountVerify", A::Top, 0, 380, 820, 120, "panel"},
    {"VerifyEmailText", K::Label, "VerifyEmail", A::Stretch, 28, 10, 0, 0, "text"},
    {"VerifyEmailHint", K::Label, "VerifyEmail", A::Stretch, 28, 10, 0, 0, "text.small", T::kEmailHint},
    {"VerifyContinue", K::Button, "AccountVerify", A::Top, 0, 560, 560, 130, "button", T::kContinue},
    {"VerifyResend", K::Button, "AccountVerify", A::Top, 0, 720, 560, 110, "button.blue", T::kResend},
    {"VerifyCorrect", K::Button, "AccountVerify", A::Top, 0, 860, 560, 110, "button.blue", T::kCorrect},
    // The correction box over the verification panel, whose buttons its shade keeps from taps.
    {"Correct", K::Group, "AccountVerify", A::Stretch, 0, 0, 0, 0, "group"},
    {"CorrectShade", K::Image, "Correct", A::Stretch, 0, 0, 0, 0, "shade"},
    {"CorrectBox", K::Image, "Correct", A::Top, 0, 230, 980, 900, "panel.light"},
    {"CorrectQuestion", K::Label, "CorrectBox", A::Top, 0, 30, 900, 80, "title.dark", T::kCorrectQuestion},
    {"CorrectMail", K::Image, "CorrectBox", A::Top, 0, 130, 820, 120, "panel"},
    {"CorrectMailText", K::Label, "CorrectMail", A::Stretch, 28, 10, 0, 0, "text"},
    {"CorrectMailHint", K::Label, "CorrectMail", A::Stretch, 28, 10, 0, 0, "text.small", T::kEmailHint},
    {"CorrectNewMail", K::Image, "CorrectBox", A::Top, 0, 290, 820, 120, "panel"},
    {"CorrectNewMailText", K::Label, "CorrectNewMail", A::Stretch, 28, 10, 0, 0, "text"},
    {"CorrectNewMailHint", K::Label, "CorrectNewMail", A::Stretch, 28, 10, 0, 0, "text.small",
     T::kNewMailHint},
    {"CorrectPassword", K::Image, "CorrectBox", A::Top, 0, 450, 820, 120, "panel"},
    {"CorrectPasswordText", K::Label, "CorrectPassword", A::Stretch, 28, 10, 0, 0, "text"},
    {"CorrectPasswordHint", K::Label, "CorrectPassword", A::Stretch, 28, 10, 0, 0, "text.small",
     T::kCurrentPasswordHint},
    {"CorrectYes", K::Button, "CorrectBox", A::Top, -220, 680, 400, 120, "button", T::kYes},
    {"CorrectNo", K::Button, "CorrectBox", A::Top, 220, 680, 400, 120, "button.red", T::kNo},
    {"CorrectUpdate", K::Button, "CorrectBox", A::Top, 220, 680, 400, 120, "button.blue", T::kUpdate},

    {"AccountInfo", K::Group, "AccountBox", A::Stretch, 0, 0, 0, 0, "group"},
    {"InfoEmail", K::Image, "AccountInfo", A::Top, 0, 200, 820, 120, "panel"},
    {"InfoEmailText", K::Label, "InfoEmail", A::Stretch, 28, 10, 0, 0, "text"},
    {"InfoEmailHint", K::Label, "InfoEmail", A::Stretch, 28, 10, 0, 0, "text.small", T::kEmailHint},
    {"InfoHome", K::Group, "AccountInfo", A::Stretch, 0, 0, 0, 0, "group"},
    {"InfoToPassword", K::Button, "InfoHome", A::Top, 0, 380, 640, 120, "button", T::kChangePassword},
    {"InfoToEmail", K::Button, "InfoHome", A::Top, 0, 530, 640, 120, "button", T::kChangeEmail},
    {"InfoToLeave", K::Button, "InfoHome", A::Top, 0, 680, 640, 120, "button.blue", T::kSignOut},
    {"InfoToDelete", K::Button, "InfoHome", A::Top, 0, 830, 640, 120, "button.red", T::kDelete},
    {"InfoForgot", K::Button, "InfoHome", A::Top, 0, 980, 640, 110, "button.blue", T::kForgotPassword},
    {"InfoPassword", K::Group, "AccountInfo", A::Stretch, 0, 0, 0, 0, "group"},
    {"PwCurrent", K::Image, "InfoPassword", A::Top, 0, 360, 820, 120, "panel"},
    {"PwCurrentText", K::Label, "PwCurrent", A::Stretch, 28, 10, 0, 0, "text"},
    {"PwCurrentHint", K::Label, "PwCurrent", A::Stretch, 28, 10, 0, 0, "text.small", T::kCurrentPasswordHint},
    {"PwNew", K::Image, "InfoPassword", A::Top, 0, 510, 820, 120, "panel"},
    {"PwNewText", K::Label, "PwNew", A::Stretch, 28, 10, 0, 0, "text"},
    {"PwNewHint", K::Label, "PwNew", A::Stretch, 28, 10, 0, 0, "text.small", T::kNewPasswordHint},
    {"PwConfirm", K::Image, "InfoPassword", A::Top, 0, 660, 820, 120, "panel"},
    {"PwConfirmText", K::Label, "PwConfirm", A::Stretch, 28, 10, 0, 0, "text"},
    {"PwConfirmHint", K::Label, "PwConfirm", A::Stretch, 28, 10, 0, 0, "text.small", T::kConfirmPasswordHint},
    {"PwSend", K::Button, "InfoPassword", A::Top, 0, 840, 560, 120, "button", T::kConfirm},
    {"PwBack", K::Button, "InfoPassword", A::Top, 0, 990, 560, 110, "button.blue", T::kHome},
    {"InfoMail", K::Group, "AccountInfo", A::Stretch, 0, 0, 0, 0, "group"},
    {"MailPassword", K::Image, "InfoMail", A::Top, 0, 360, 820, 120, "panel"},
    {"MailPasswordText", K::Label, "MailPassword", A::Stretch, 28, 10, 0, 0, "text"},
    {"MailPasswordHint", K::Label, "MailPassword", A::Stretch, 28, 10, 0, 0, "text.small",
     T::kCurrentPasswordHint},
    {"MailNew", K::Image, "InfoMail", A::Top, 0, 510, 820, 120, "panel"},
    {"MailNewText", K::Label, "MailNew", A::Stretch, 28, 10, 0, 0, "text"},
    {"MailNewHint", K::Label, "MailNew", A::Stretch, 28, 10, 0, 0, "text.small", T::kNewMailHint},
    {"MailConfirm", K::Image, "InfoMail", A::Top, 0, 660, 820, 120, "panel"},
    {"MailConfirmText", K::Label, "MailConfirm", A::Stretch, 28, 10, 0, 0, "text"},
    {"MailConfirmHint", K::Label, "MailConfirm", A::Stretch, 28, 10, 0, 0, "text.small", T::kConfirmMailHint},
    {"MailSend", K::Button, "InfoMail", A::Top, 0, 840, 560, 120, "button", T::kConfirm},
    {"MailBack", K::Button, "InfoMail", A::Top, 0, 990, 560, 110, "button.blue", T::kHome},
    {"InfoLeave", K::Group, "AccountInfo", A::Stretch, 0, 0, 0, 0, "group"},
    {"LeaveText", K::Label, "InfoLeave", A::Top, 0, 400, 900, 120, "title.dark", T::kLeaveQuestion},
    {"LeaveSend", K::Button, "InfoLeave", A::Top, 0, 600, 560, 130, "button.red", T::kLeave},
    {"LeaveBack", K::Button, "InfoLeave", A::Top, 0, 780, 560, 110, "button.blue", T::kHome},
    {"InfoDelete", K::Group, "AccountInfo", A::Stretch, 0, 0, 0, 0, "group"},
    {"DeleteText", K::Label, "InfoDelete", A::Top, 0, 380, 900, 120, "text.dark", T::kDeleteQuestion},
    {"DeletePassword", K::Image, "InfoDelete", A::Top, 0, 540, 820, 120, "panel"},
    {"DeletePasswordText", K::Label, "DeletePassword", A::Stretch, 28, 10, 0, 0, "text"},
    {"DeletePasswordHint", K::Label, "DeletePassword", A::Stretch, 28, 10, 0, 0, "text.small",
     T::kPasswordHint},
    {"DeleteSend", K::Button, "InfoDelete", A::Top, 0, 720, 560, 130, "button.red", T::kDeleteConfirm},
    {"DeleteBack", K::Button, "InfoDelete", A::Top, 0, 880, 560, 110, "button.blue", T::kHome},
};

constexpr int kAddressLimit = 254;
constexpr int kPasswordLimit = 128;

// Turns a box row into an input field by the naming rule of the table: the field sits on `id`, its
// typed text on `id` + "Text" and its placeholder on `id` + "Hint". For "LinkEmail" these are
// "LinkEmailText" and "LinkEmailHint", so a new text box needs all three rows. Each call adds
// another component, so call it once per box.
ui::InputField* Field(const UiLayout& layout, const std::string& id, bool password) {
    auto* field = layout.At(id).AddComponent<ui::InputField>();
    auto* text = layout.Get<ui::Label>(id + "Text");
    field->textComponent = text;
    field->placeholder = layout.Get<ui::Label>(id + "Hint");
    // What the player types is shown as it is, so tag-like characters in an address are not taken
    // for markup.
    if (text) text->setRichText(false);
    field->setCharacterLimit(password ? kPasswordLimit : kAddressLimit);
    // Only password boxes change the content type; address boxes keep the component's default and
    // the longer limit of 254 characters.
    if (password) field->contentType = ui::InputField::ContentType::Password;
    return field;
}

// A sub-panel group with its own canvas group, built shut.
template <class Panel>
Panel* SubPanel(const UiLayout& layout, const char* id, AccountView* view) {
    // The panel component and its canvas group go on the same object, so hiding the group covers
    // every row below it in the table. The caller still has to fill the panel's own fields and
    // store the returned pointer in the account view.
    auto& object = layout.At(id);
    auto* panel = object.AddComponent<Panel>();
    panel->_canvas = UiLayout::HiddenGroup(object);
    panel->accountView = view;
    return panel;
}

}  // namespace

namespace AccountScreens {

// The order matters where views refer to each other: the info panel is made before its forms and
// before the verification panel, since these keep a pointer to it. The layout itself is local, so
// after the return the parts are reached through the pointers stored here or through the object
// tree.
AccountView* Build(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kAccountRows, ScreenTheme());
    auto& root = layout.At("Account");
    // Keeps the components added below from being active while their fields are still empty. It is
    // undone only at the end, after the last pointer is set.
    root.SetActive(false);
    auto* view = root.AddComponent<AccountView>();
    // Activity and visibility are separate: this hidden group keeps the panel out of sight even
    // once the root is active.
    view->_canvas = UiLayout::HiddenGroup(root);
    view->_CloseButtons = {layout.Get<ui::Button>("AccountClose")};
    // The bar's own object serves as the background, and the fill is its child, so both rectangles
    // come from the two slider rows of the table.
    auto* slider = layout.At("AccountSlider").AddComponent<SliderVN>();
    slider->_bgRectSlider = layout.At("AccountSlider").GetComponent<ui::RectTransform>();
    slider->_fillRectSlider = layout.At("AccountSliderFill").GetComponent<ui::RectTransform>();
    view->_slider = slider;

    auto* link = SubPanel<ConnectAccountView>(layout, "AccountLink", view);
    link->_emailInput = Field(layout, "LinkEmail", false);
    link->_passwordInput = Field(layout, "LinkPassword", true);
    link->_ReggisterButton = layout.Get<ui::Button>("LinkRegister");
    link->_CancelButton = layout.Get<ui::Button>("LinkCancel");
    view->_ConnectAccountView = link;

    auto* info = SubPanel<InfoAccountView>(layout, "AccountInfo", view);
    // The address box is a child of AccountInfo itself and not of one of its pages, so it stays in
    // place while the pages change. It ends at 200 + 120 = 320, and the pages' rows start at 360
    // or lower; a page row placed higher would overlap it.
    info->_emailInput = Field(layout, "InfoEmail", false);
    // The box only displays the address; a change goes through the separate form on the InfoMail
    // page.
    info->_emailInput->setInteractable(false);
    info->_ChangePassword = layout.Get<ui::Button>("InfoToPassword");
    info->_ChangeEmail = layout.Get<ui::Button>("InfoToEmail");
    info->_LoggoutButton = layout.Get<ui::Button>("InfoToLeave");
    info->_DeleteButton = layout.Get<ui::Button>("InfoToDelete");
    // Easily confused with `_ChangePassword` above: that one is the entry to the password form,
    // while this field takes the forgotten-password button.
    info->_changePasswordButton = layout.Get<ui::Button>("InfoForgot");
    // The four back buttons, one on each page other than the home, share one list in the info
    // view, so the page forms below do not hold them. A new page with a way back needs its button
    // added here.
    for (const char* back : {"PwBack", "MailBack", "LeaveBack", "DeleteBack"})
        info->_Home.push_back(layout.Get<ui::Button>(back));
    // These five groups are siblings that cover the same area, so showing two together would draw
    // their rows over each other.
    info->_HomeObj = layout.Find("InfoHome");
    info->_ChangePasswordObj = layout.Find("InfoPassword");
    info->_ChangeEmailObj = layout.Find("InfoMail");
    info->_LoggoutPanelObj = layout.Find("InfoLeave");
    info->_DeletePanelObj = layout.Find("InfoDelete");
    view->_InfoAccountView = info;

    // The form component sits on the page object itself, so it is switched on and off together
    // with the page. All three boxes are password fields, which gives them the 128 character
    // limit.
    auto* password = layout.At("InfoPassword").AddComponent<ChancePasswordView>();
    password->_Passrword = Field(layout, "PwCurrent", true);
    password->_NewPassrword = Field(layout, "PwNew", true);
    password->_ConfirmNewPassrword = Field(layout, "PwConfirm", true);
    password->_ButtonNewPassword = layout.Get<ui::Button>("PwSend");
    password->_InfoAccountView = info;

    // The three boxes follow the order in which AccountRules::CheckAddressChange takes its
    // arguments: password, new address, confirmation. Only the first is a password field; the
    // address and its confirmation stay readable so the player can compare them.
    auto* mail = layout.At("InfoMail").AddComponent<ChangeMailView>();
    mail->_InputPassword = Field(layout, "MailPassword", true);
    mail->_InputMail = Field(layout, "MailNew", false);
    mail->_InputConfirmMail = Field(layout, "MailConfirm", false);
    mail->_ChangeMail = layout.Get<ui::Button>("MailSend");
    mail->_InfoAccountView = info;

    // Signing out asks for no password, so this page needs nothing but its confirm button.
    layout.At("InfoLeave").AddComponent<ConfirmLeaveGameView>()->_ConfirmButton =
        layout.Get<ui::Button>("LeaveSend");
    // Unlike the sign-out page, the deletion page has a password box of its own, matching the
    // question shown above it.
    auto* remove = layout.At("InfoDelete").AddComponent<DeleteAccountView>();
    remove->_passwordField = Field(layout, "DeletePassword", true);
    remove->_deleteButton = layout.Get<ui::Button>("DeleteSend");
    // Runs once the five page objects are assigned and their forms attached, so it must stay below
    // that wiring.
    info->ShowOnly(0);

    auto* verify = SubPanel<VerifiyAccountView>(layout, "AccountVerify", view);
    verify->_emailInput = Field(layout, "VerifyEmail", false);
    // The registered address is shown for reading only; the correction box holds the field for a
    // new one.
    verify->_emailInput->setInteractable(false);
    verify->_ContinueButton = layout.Get<ui::Button>("VerifyContinue");
    verify->_ResendValidationButton = layout.Get<ui::Button>("VerifyResend");
    verify->_CorrectEmail = layout.Get<ui::Button>("VerifyCorrect");
    verify->_InfoAccountView = info;
    // The correction box is a child of the verification panel, so hiding that panel hides the box
    // too. Its shade covers the whole panel and comes after the panel's buttons in the table.
    auto* box = layout.At("Correct").AddComponent<ConfirmMail>();
    box->_inputMail = Field(layout, "CorrectMail", false);
    // Of the two address boxes, this one shows the current address and cannot be edited; the new
    // address goes into the next one.
    box->_inputMail->setInteractable(false);
    box->_inputNewMail = Field(layout, "CorrectNewMail", false);
    box->_inputPassword = Field(layout, "CorrectPassword", true);
    box->_yesButton = layout.Get<ui::Button>("CorrectYes");
    // The No and Update buttons have the same place and size in the table (220, 680, 400 by 120),
    // so they must not be shown at the same time.
    box->_noButton = layout.Get<ui::Button>("CorrectNo");
    box->_updateButton = layout.Get<ui::Button>("CorrectUpdate");
    // A button's label has no row and no id of its own, so it is found among the button's children
    // instead of through the layout.
    box->_textButtonYes = layout.At("CorrectYes").GetComponentInChildren<ui::Label>(true);
    box->_VerifiyAccountView = verify;
    // The panel and its box point at each other, which is why this pointer can be set only after
    // both exist.
    verify->_ConfirmMail = box;
    // Puts the box in its starting state. Both calls come after its fields, buttons and label are
    // assigned, so keep any new wiring of the box above them.
    box->ResetInputs();
    box->SetBox(false);
    view->_VerifyAccount = verify;

    // Last step: by now the account view holds its slider and three sub-panels, and the hidden
    // canvas group still keeps everything out of sight.
    root.SetActive(true);
    return view;
}

// Gives read access to the table without building a world. The span points at a constant array
// that lives as long as the program, so it can be kept.
std::span<const UiRow> AccountRows() {
    return kAccountRows;
}

}  // namespace AccountScreens
