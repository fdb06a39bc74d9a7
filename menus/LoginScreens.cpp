/*
 * Builds the login scene's screens, and the home's profile header, from tables of rows. A builder
 * passes its table to UiLayout::Build, looks the created objects up by row name, adds the view
 * component and fills in that view's references. Row names therefore tie the tables to the
 * builders: renaming a row means changing its lookups and the rows that name it as parent. The
 * story pictures are painted in code, pixel by pixel. Views that must wake with their references
 * set are built on an inactive root, which is switched on at the end.
 */
#include "menus/LoginScreens.h"

#include <cmath>

#include "framework/panels/ToastView.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiParts.h"
#include "menus/CutsceneController.h"
#include "menus/LoginAccountView.h"
#include "menus/LoginTexts.h"
#include "menus/MenuParts.h"
#include "menus/NickNameRules.h"
#include "menus/NickNameView.h"
#include "menus/PerfilHeaderView.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"

using platform::engine::GameObject;
using platform::engine::World;
using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = LoginTexts;
namespace ui = platform::ui;

namespace {

// A row gives name, kind, parent, anchor, x, y, width, height, style and, where it is fixed, a
// text. Parents stand above their children. The dialog and counter labels carry no text here,
// because the controller receives them along with the page texts. The three choice buttons start
// at 200, 370 and 540: steps of 170 with a height of 130 leave 40 between them.
const UiRow kStoryRows[] = {
    {"Story", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"StoryPicture", K::Image, "Story", A::Stretch, 0, 0, 0, 0, "icon"},
    {"StoryBalloon", K::Image, "Story", A::Bottom, 0, 330, 980, 400, "panel.light"},
    {"StoryDialog", K::Label, "StoryBalloon", A::Stretch, 40, 30, 0, 0, "text.dark"},
    {"StoryNext", K::Button, "Story", A::Bottom, 300, 160, 320, 130, "button"},
    {"StoryCounter", K::Label, "StoryNext", A::Stretch, 0, 0, 0, 0, "title.dark"},
    {"StoryChoice", K::Group, "Story", A::Stretch, 0, 0, 0, 0, "group"},
    {"StoryChoiceShade", K::Image, "StoryChoice", A::Stretch, 0, 0, 0, 0, "shade"},
    {"StoryChoiceBox", K::Image, "StoryChoice", A::Center, 0, 0, 900, 760, "panel.light"},
    {"StoryChoiceTitle", K::Label, "StoryChoiceBox", A::Top, 0, 40, 820, 110, "title.dark", T::kChoiceTitle},
    {"SeeTutorial", K::Button, "StoryChoiceBox", A::Top, 0, 200, 640, 130, "button", T::kSeeTutorial},
    {"SkipTutorial", K::Button, "StoryChoiceBox", A::Top, 0, 370, 640, 130, "button.blue", T::kSkipTutorial},
    {"GoToLogin", K::Button, "StoryChoiceBox", A::Top, 0, 540, 640, 130, "button.blue", T::kGoToLogin},
};

// The two large buttons share anchor, size and x, and their y values 500 and 330 differ by 170, so
// 40 stays free between them. The e-mail button found here is meant to be passed to
// BuildEmailPanel as its opener.
const UiRow kLoginRows[] = {
    {"LoginScreen", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"LoginBack", K::Image, "LoginScreen", A::Stretch, 0, 0, 0, 0, "splash.back"},
    {"LoginLogo", K::Label, "LoginScreen", A::Center, 0, -360, 900, 200, "title", T::kLoginTitle},
    {"GuestButton", K::Button, "LoginScreen", A::Bottom, 0, 500, 640, 130, "button", T::kNewGame},
    {"EmailLogin", K::Button, "LoginScreen", A::Bottom, 0, 330, 640, 130, "button.blue", T::kEmailLogin},
    {"LoginSupport", K::Button, "LoginScreen", A::TopLeft, 850, 20, 210, 90, "button.blue", T::kSupport},
};

// The text and hint rows of a field have equal offsets, so the hint stands exactly where the typed
// text will appear. A field's box is a plain image here; AddField turns it into an input. The
// boxes at 180 and 340 are both 120 high, which leaves 40 between them.
const UiRow kEmailRows[] = {
    {"EmailPanel", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"EmailShade", K::Image, "EmailPanel", A::Stretch, 0, 0, 0, 0, "shade"},
    {"EmailBox", K::Image, "EmailPanel", A::Center, 0, 0, 940, 940, "panel.light"},
    {"EmailTitle", K::Label, "EmailBox", A::Top, 0, 40, 860, 100, "title.dark", T::kEmailTitle},
    {"EmailField", K::Image, "EmailBox", A::Top, 0, 180, 820, 120, "panel"},
    {"EmailText", K::Label, "EmailField", A::Stretch, 28, 10, 0, 0, "text"},
    {"EmailHint", K::Label, "EmailField", A::Stretch, 28, 10, 0, 0, "text.small", T::kEmailHint},
    {"PasswordField", K::Image, "EmailBox", A::Top, 0, 340, 820, 120, "panel"},
    {"PasswordText", K::Label, "PasswordField", A::Stretch, 28, 10, 0, 0, "text"},
    {"PasswordHint", K::Label, "PasswordField", A::Stretch, 28, 10, 0, 0, "text.small", T::kPasswordHint},
    {"EmailSignIn", K::Button, "EmailBox", A::Top, 0, 520, 560, 130, "button", T::kSignIn},
    {"EmailForgot", K::Button, "EmailBox", A::Top, 0, 680, 560, 100, "button.blue", T::kForgot},
    {"EmailClose", K::Button, "EmailBox", A::Bottom, 0, 30, 360, 100, "button.red", T::kClose},
};

// The toast hangs on the prompt's root and not on its box, so it is placed independently of the
// box. Its text row is named again by the animation, as the comment on the next table tells.
const UiRow kNamePromptRows[] = {
    {"NamePrompt", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"NameShade", K::Image, "NamePrompt", A::Stretch, 0, 0, 0, 0, "shade"},
    {"NameBox", K::Image, "NamePrompt", A::Center, 0, 0, 920, 620, "panel.light"},
    {"NameTitle", K::Label, "NameBox", A::Top, 0, 40, 840, 100, "title.dark", T::kNameTitle},
    {"NameField", K::Image, "NameBox", A::Top, 0, 200, 800, 120, "panel"},
    {"NameText", K::Label, "NameField", A::Stretch, 28, 10, 0, 0, "text"},
    {"NameHint", K::Label, "NameField", A::Stretch, 28, 10, 0, 0, "text.small", T::kNameHint},
    {"NameConfirm", K::Button, "NameBox", A::Bottom, 0, 50, 480, 130, "button", T::kConfirm},
    {"NameToast", K::Image, "NamePrompt", A::Center, 0, 420, 900, 120, "toast"},
    {"NameToastText", K::Label, "NameToast", A::Stretch, 20, 10, 0, 0, "text"},
};

// Its toast's text has the prompt's name: the name toast's animation fades that path.
const UiRow kRenameRows[] = {
    {"RenamePanel", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"RenameShade", K::Image, "RenamePanel", A::Stretch, 0, 0, 0, 0, "shade"},
    {"RenameBox", K::Image, "RenamePanel", A::Center, 0, 0, 920, 800, "panel.light"},
    {"RenameTitle", K::Label, "RenameBox", A::Top, 0, 40, 840, 100, "title.dark", T::kRenameTitle},
    {"RenameField", K::Image, "RenameBox", A::Top, 0, 180, 800, 120, "panel"},
    {"RenameText", K::Label, "RenameField", A::Stretch, 28, 10, 0, 0, "text"},
    {"RenameHint", K::Label, "RenameField", A::Stretch, 28, 10, 0, 0, "text.small", T::kNameHint},
    {"RenameFree", K::Label, "RenameBox", A::Top, 0, 330, 800, 70, "text.dark", T::kFirstFree},
    {"RenameChange", K::Button, "RenameBox", A::Top, 0, 420, 480, 140, "button"},
    {"RenameChangeText", K::Label, "RenameChange", A::TopLeft, 30, 10, 200, 60, "text.dark", T::kChange},
    {"RenameBeans", K::Image, "RenameChange", A::TopLeft, 250, 25, 80, 80, "bar.fill"},
    {"RenamePrice", K::Label, "RenameChange", A::TopLeft, 340, 10, 130, 120, "title.dark"},
    {"RenameClose", K::Button, "RenameBox", A::Bottom, 0, 40, 360, 110, "button.red", T::kClose},
    {"RenameToast", K::Image, "RenamePanel", A::Center, 0, 500, 900, 120, "toast"},
    {"NameToastText", K::Label, "RenameToast", A::Stretch, 20, 10, 0, 0, "text"},
};

// Right of the home's settings button, below the trophy road's entry: nothing else sits there.
const UiRow kPerfilHeaderRows[] = {
    {"PerfilHeader", K::Image, "", A::TopLeft, 700, 305, 370, 90, "panel"},
    {"PerfilAvatar", K::Image, "PerfilHeader", A::TopLeft, 8, 8, 74, 74, "icon"},
    {"PerfilSocial", K::Image, "PerfilAvatar", A::TopLeft, 50, 50, 24, 24, "button.blue"},
    {"PerfilName", K::Label, "PerfilHeader", A::TopLeft, 92, 12, 270, 66, "text.small"},
};

// A text box over a layout's box row: the text and hint rows become its parts.
ui::InputField* AddField(const UiLayout& layout, const char* box, const char* text, const char* hint,
                         int limit) {
    // The input component goes on the box itself, while the two labels are children of that box.
    // The box row must exist, since At yields a reference; the text label is checked before use.
    auto* field = layout.At(box).AddComponent<ui::InputField>();
    field->textComponent = layout.Get<ui::Label>(text);
    field->placeholder = layout.Get<ui::Label>(hint);
    // With rich text off, a typed tag such as <b> shows as the characters typed and does not style
    // the field.
    if (auto* label = layout.Get<ui::Label>(text)) label->setRichText(false);
    field->setCharacterLimit(limit);
    return field;
}

using Pixel = platform::render::Pixel;

// One page's picture: a sky of the page's colours over a ground line and a simple figure.
std::shared_ptr<platform::render::Sprite> StoryPicture(int page) {
    struct Look {
        Pixel top, bottom, ground, figure;
    };
    static const Look looks[] = {
        {{0x1B, 0x26, 0x4F, 255}, {0xE8, 0x8D, 0x4A, 255}, {0x3B, 0x2A, 0x1E, 255}, {0xFF, 0xD2, 0x4A, 255}},
        {{0x2B, 0x10, 0x3E, 255}, {0xB0, 0x3A, 0x5B, 255}, {0x2A, 0x1A, 0x14, 255}, {0xE8, 0x34, 0x3C, 255}},
        {{0x12, 0x3B, 0x5C, 255}, {0x7F, 0xB8, 0xD8, 255}, {0x5A, 0x4A, 0x2E, 255}, {0xF2, 0xE6, 0xC8, 255}},
        {{0x0E, 0x2A, 0x1C, 255}, {0x2F, 0x7A, 0x4F, 255}, {0x1A, 0x12, 0x0C, 255}, {0xFF, 0xD2, 0x4A, 255}},
        {{0x3A, 0x1F, 0x0B, 255}, {0xC7, 0x7B, 0x30, 255}, {0x24, 0x16, 0x0A, 255}, {0x4F, 0xA3, 0xFF, 255}},
        {{0x0B, 0x1A, 0x33, 255}, {0x3C, 0x5A, 0x99, 255}, {0x15, 0x1C, 0x28, 255}, {0xF2, 0xE6, 0xC8, 255}},
        {{0x0F, 0x51, 0x32, 255}, {0x9C, 0xD8, 0x7A, 255}, {0x2E, 0x3A, 0x1A, 255}, {0xFF, 0xD2, 0x4A, 255}},
    };
    // Seven looks serve any number of pages: page 6 takes the last one and page 7 starts again
    // with the first. The page must not be negative, because the cast to an unsigned type would
    // turn it into a huge number.
    const Look& look = looks[static_cast<std::size_t>(page) % std::size(looks)];
    const int width = 108, height = 192, ground = 110;
    auto texture = platform::render::Texture::Create(width, height);
    // Blends one colour channel in a straight line and rounds to the nearest whole value: from 10
    // to 21 at t 0.5 gives 15.5, stored as 16. The subtraction is done in int, so a channel that
    // gets darker works as well.
    auto mix = [](std::uint8_t a, std::uint8_t b, float t) {
        return static_cast<std::uint8_t>(std::lround(a + (b - a) * t));
    };
    for (int y = 0; y < height; ++y) {
        // Runs from 0 in the first row to 109/110 in the last sky row. From row 110 on it is 1 or
        // more and the blend overshoots, but those rows take the ground colour and the blended
        // value goes unused.
        const float t = static_cast<float>(y) / ground;
        const Pixel sky{mix(look.top.r, look.bottom.r, t), mix(look.top.g, look.bottom.g, t),
                        mix(look.top.b, look.bottom.b, t), 255};
        for (int x = 0; x < width; ++x) texture->SetPixel(x, y, y < ground ? sky : look.ground);
    }
    // A card standing on the ground, moved along with the page, and a round light above it.
    const int cardX = 14 + page * 10, cardY = ground - 30;
    for (int y = cardY; y < ground; ++y)
        for (int x = cardX; x < cardX + 20 && x < width; ++x) texture->SetPixel(x, y, look.figure);
    // The light moves left and down as the card moves right: its centre is (84, 24) on page 0 and
    // (48, 48) on page 6. The squared distance of at most 100 makes a disc of radius 10. Columns
    // are tested against the picture's edges, rows are not: the lowest row is 34 + page * 4, which
    // stays inside the 192 rows up to page 39.
    const int sunX = width - 24 - page * 6, sunY = 24 + page * 4;
    for (int y = sunY - 10; y <= sunY + 10; ++y)
        for (int x = sunX - 10; x <= sunX + 10; ++x)
            if ((x - sunX) * (x - sunX) + (y - sunY) * (y - sunY) <= 100 && x >= 0 && x < width)
                texture->SetPixel(x, y, {0xFF, 0xF4, 0xD6, 255});
    // Comes after the last SetPixel, so the sprite is made from the finished picture.
    texture->Apply();
    return platform::render::Sprite::Create(texture);
}

}  // namespace

namespace LoginScreens {

// The row getters return views of the static tables above. Nothing is copied, and the spans stay
// valid as long as the program runs.
std::span<const UiRow> StoryRows() {
    return kStoryRows;
}
std::span<const UiRow> LoginRows() {
    return kLoginRows;
}
std::span<const UiRow> EmailRows() {
    return kEmailRows;
}
std::span<const UiRow> NamePromptRows() {
    return kNamePromptRows;
}
std::span<const UiRow> RenameRows() {
    return kRenameRows;
}
std::span<const UiRow> PerfilHeaderRows() {
    return kPerfilHeaderRows;
}

// The pictures are painted anew on every call and are held by shared pointers, so the caller
// decides how long they live.
std::vector<std::shared_ptr<platform::render::Sprite>> StoryPictures() {
    std::vector<std::shared_ptr<platform::render::Sprite>> pictures;
    for (int page = 0; page < T::kStoryPageCount; ++page) pictures.push_back(StoryPicture(page));
    return pictures;
}

CutsceneController* BuildStory(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kStoryRows, ScreenTheme());
    auto& root = layout.At("Story");
    auto* story = root.AddComponent<CutsceneController>();
    story->_currentImage = layout.Get<ui::Image>("StoryPicture");
    story->_cutsceneSprites = StoryPictures();
    // Pictures and texts are both added in page order, so one index fits both lists. A page added
    // to the texts needs the page count to grow with it.
    for (auto text : T::kStoryPages) story->_cutsceneTextOptions.emplace_back(text);
    story->_nextCutsceneButton = layout.Get<ui::Button>("StoryNext");
    story->_buttonText = layout.Get<ui::Label>("StoryCounter");
    story->_dialog = layout.Get<ui::Label>("StoryDialog");
    story->_animBalloon = Varnel::Games::UiParts::Animated(layout.At("StoryBalloon"), "Menus/Balloon");
    story->SkipPanel = &layout.At("StoryChoice");
    story->_SeeTutorialButton = layout.Get<ui::Button>("SeeTutorial");
    story->_SkipTutorialButton = layout.Get<ui::Button>("SkipTutorial");
    story->_GoToLoginButton = layout.Get<ui::Button>("GoToLogin");
    // The choice stays out of sight until something activates it. Its buttons have been looked up
    // by now, and the controller keeps a pointer to this object as SkipPanel.
    layout.At("StoryChoice").SetActive(false);
    return story;
}

// The result holds plain pointers to objects living in the world. They own nothing and must not be
// used after those objects are gone.
LoginScreen BuildLoginScreen(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kLoginRows, ScreenTheme());
    LoginScreen built;
    built.screen = &layout.At("LoginScreen");
    built.newGame = layout.Get<ui::Button>("GuestButton");
    built.emailEntry = layout.Get<ui::Button>("EmailLogin");
    built.support = layout.Get<ui::Button>("LoginSupport");
    return built;
}

LoginAccountView* BuildEmailPanel(World& world, GameObject& parent, ui::Button* openButton) {
    auto layout = UiLayout::Build(world, parent, kEmailRows, ScreenTheme());
    auto& root = layout.At("EmailPanel");
    auto* view = root.AddComponent<LoginAccountView>();
    // The panel is hidden through its group while the object stays active, so Start still runs and
    // binds the open button. The hidden group also agrees with the view's own state, which begins
    // as closed.
    view->canvasGroup = UiLayout::HiddenGroup(root);
    // The opener belongs to another screen, so it comes in as an argument and is not looked up in
    // this layout.
    view->openButon = openButton;
    view->closeButon = {layout.Get<ui::Button>("EmailClose")};
    view->emailField =
        AddField(layout, "EmailField", "EmailText", "EmailHint", LoginAccountView::kAddressLimit);
    view->passwordField =
        AddField(layout, "PasswordField", "PasswordText", "PasswordHint", LoginAccountView::kAddressLimit);
    // The mask is in place from the moment of building; the view sets it again in Start for fields
    // wired up in some other way.
    view->passwordField->contentType = ui::InputField::ContentType::Password;
    view->loginButton = layout.Get<ui::Button>("EmailSignIn");
    view->forgotButton = layout.Get<ui::Button>("EmailForgot");
    return view;
}

ChangeNameGameView* BuildNamePrompt(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kNamePromptRows, ScreenTheme());
    auto& root = layout.At("NamePrompt");
    // Built inactive, so the panel wakes with its fields set.
    root.SetActive(false);
    auto* view = root.AddComponent<ChangeNameGameView>();
    view->_canvas = UiLayout::HiddenGroup(root);
    view->_ConfirmButton = layout.Get<ui::Button>("NameConfirm");
    view->_NameInputField = AddField(layout, "NameField", "NameText", "NameHint", NickNameRules::kFieldLimit);
    view->_ToastNameView = MenuParts::AddToast(layout, "NameToast", "NameToastText", "Menus/NameToast");
    // This has to stay last: a reference assigned after it would still be unset when the view
    // wakes.
    root.SetActive(true);
    return view;
}

ChangeNameView* BuildRename(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kRenameRows, ScreenTheme());
    auto& root = layout.At("RenamePanel");
    // The same order as in the name prompt: switch off, add the view, fill in its references,
    // switch on.
    root.SetActive(false);
    auto* view = root.AddComponent<ChangeNameView>();
    view->_canvas = UiLayout::HiddenGroup(root);
    view->_CloseButtons = {layout.Get<ui::Button>("RenameClose")};
    view->_inputName =
        AddField(layout, "RenameField", "RenameText", "RenameHint", NickNameRules::kFieldLimit);
    view->_btnChange = layout.Get<ui::Button>("RenameChange");
    view->_priceChange = layout.Get<ui::Label>("RenamePrice");
    // The free-change label and the beans picture are passed as whole objects, unlike the price,
    // which is passed as a label.
    view->_firstFreeText = &layout.At("RenameFree");
    view->_Beans = &layout.At("RenameBeans");
    view->toastView = MenuParts::AddToast(layout, "RenameToast", "NameToastText", "Menus/NameToast");
    root.SetActive(true);
    return view;
}

PerfilHeaderView* BuildPerfilHeader(World& world, GameObject& parent) {
    // The header's numbers fit together: an avatar of 74 with a margin of 8 above and below fills
    // the height of 90, and the name runs from 92 to 362, leaving 8 of the 370 free on the right.
    // The social badge ends at 50 + 24 = 74, flush with the avatar's lower right corner.
    auto layout = UiLayout::Build(world, parent, kPerfilHeaderRows, ScreenTheme());
    auto* view = layout.At("PerfilHeader").AddComponent<PerfilHeaderView>();
    view->_avatarImage = layout.Get<ui::Image>("PerfilAvatar");
    view->_facebookImage = &layout.At("PerfilSocial");
    view->_nameText = layout.Get<ui::Label>("PerfilName");
    // The badge starts switched off, and the view holds the object so that it can be shown later.
    layout.At("PerfilSocial").SetActive(false);
    return view;
}

}  // namespace LoginScreens
