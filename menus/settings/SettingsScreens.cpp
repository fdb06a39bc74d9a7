/*
 * Builds the settings panels and the ban notice from tables of rows, each row giving a name, kind,
 * parent, anchor, position, size, style and sometimes a text. The builders look up the finished
 * controls by row name and hand them to the view, so a renamed row must be renamed in its lookup
 * too. The root stays inactive until the view has its controls, because SettingsPanelView wires in
 * Awake only those it finds set.
 */
#include "menus/settings/SettingsScreens.h"

#include "framework/widgets/ScreenTheme.h"
#include "menus/ban/BanInfoView.h"
#include "menus/ban/BanTexts.h"
#include "menus/settings/ConfigurationView.h"
#include "menus/settings/SettingsTexts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;
using platform::engine::Color;
using platform::engine::GameObject;
using platform::engine::World;
namespace T = SettingsTexts;

namespace {

// Under the menu's top bar; the login scene shows the same panel.
const UiRow kPanelRows[] = {
    {"Settings", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"SettingsShade", K::Image, "Settings", A::Stretch, 0, 0, 0, 0, "shade"},
    {"SettingsBox", K::Image, "Settings", A::Top, 0, 330, 1040, 1180, "panel.light"},
    {"SettingsHeading", K::Label, "SettingsBox", A::Top, 0, 30, 800, 100, "title.dark", T::kTitle},
    {"SettingsClose", K::Button, "SettingsBox", A::TopLeft, 930, 20, 90, 90, "button.red", T::kClose},
    {"MusicIcon", K::Image, "SettingsBox", A::TopLeft, 60, 170, 80, 80, "icon"},
    {"MusicCaption", K::Label, "SettingsBox", A::TopLeft, 160, 170, 260, 80, "text.dark", T::kMusic},
    {"MusicSlider", K::Slider, "SettingsBox", A::TopLeft, 440, 180, 540, 60, "bar.fill"},
    {"SoundIcon", K::Image, "SettingsBox", A::TopLeft, 60, 290, 80, 80, "icon"},
    {"SoundCaption", K::Label, "SettingsBox", A::TopLeft, 160, 290, 260, 80, "text.dark", T::kEffects},
    {"SoundSlider", K::Slider, "SettingsBox", A::TopLeft, 440, 300, 540, 60, "bar.fill"},
    {"VoiceIcon", K::Image, "SettingsBox", A::TopLeft, 60, 410, 80, 80, "icon"},
    {"VoiceCaption", K::Label, "SettingsBox", A::TopLeft, 160, 410, 260, 80, "text.dark", T::kVoices},
    {"VoiceSlider", K::Slider, "SettingsBox", A::TopLeft, 440, 420, 540, 60, "bar.fill"},
    {"PushCaption", K::Label, "SettingsBox", A::TopLeft, 160, 550, 460, 80, "text.dark", T::kPush},
    {"PushToggle", K::Button, "SettingsBox", A::TopLeft, 740, 550, 200, 80, "bar.back"},
    {"PushKnob", K::Image, "PushToggle", A::Center, 0, 0, 90, 80, "button"},
    {"VibraCaption", K::Label, "SettingsBox", A::TopLeft, 160, 670, 460, 80, "text.dark", T::kVibration},
    {"VibraToggle", K::Button, "SettingsBox", A::TopLeft, 740, 670, 200, 80, "bar.back"},
    {"VibraKnob", K::Image, "VibraToggle", A::Center, 0, 0, 90, 80, "button"},
    {"PrivacyLink", K::Button, "SettingsBox", A::TopLeft, 60, 810, 440, 110, "button.blue", T::kPrivacy},
    {"TermsLink", K::Button, "SettingsBox", A::TopLeft, 540, 810, 440, 110, "button.blue", T::kTerms},
    {"FacebookLink", K::Button, "SettingsBox", A::TopLeft, 60, 970, 292, 110, "button.blue", T::kFacebook},
    {"InstagramLink", K::Button, "SettingsBox", A::TopLeft, 374, 970, 292, 110, "button.blue", T::kInstagram},
    {"DiscordLink", K::Button, "SettingsBox", A::TopLeft, 688, 970, 292, 110, "button.blue", T::kDiscord},
};

#if TRUCO_DEV_TOOLS
// Under the links, in developer builds only.
const UiRow kMasterRows[] = {
    {"SettingsMaster", K::Button, "", A::TopLeft, 374, 1095, 292, 70, "button", T::kMaster},
};
#endif

// In the home's play button's place (see the home's rows).
const UiRow kBanRows[] = {
    {"BanNotice", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"BannedButton", K::Button, "BanNotice", A::Top, 0, 890, 700, 190, "button.red"},
    {"BannedText", K::Label, "BannedButton", A::Top, 0, 14, 680, 90, "title", BanTexts::kBanned},
    {"BannedTime", K::Label, "BannedButton", A::Top, 0, 100, 680, 70, "text"},
};

// Audible or on: bright; muted or off: dimmed.
constexpr Color kOff = Color(0.55f, 0.52f, 0.5f, 1);
constexpr Color kOnIcon = Color(0.18f, 0.49f, 0.2f, 1);
constexpr Color kOnBack = Color(0.3f, 0.69f, 0.31f, 1);

// Shared by the menu's and the login scene's panels; View must derive from SettingsPanelView,
// whose fields are filled here. The MusicSlider row, for example, becomes _MusicSlider, which
// Awake then subscribes to. The view is a component of the new Settings object, so the caller gets
// a pointer it does not own.
template <class View>
View* BuildPanel(World& world, GameObject& parent) {
    // The rows are placed by hand inside a box 1040 wide. The three lower links fill the span from
    // 60 to 980: 292 + 22 + 292 + 22 + 292 = 920. A wider link means moving its neighbours.
    auto layout = UiLayout::Build(world, parent, kPanelRows, ScreenTheme());
    auto& root = layout.At("Settings");
    // Off before the view is added, so that its Awake does not run while the refs are still empty.
    root.SetActive(false);
    auto* view = root.AddComponent<View>();
    view->_canvas = UiLayout::HiddenGroup(root);
    view->_MusicSlider = layout.Get<ui::Slider>("MusicSlider");
    view->_SoundSlider = layout.Get<ui::Slider>("SoundSlider");
    view->_VoicesSlider = layout.Get<ui::Slider>("VoiceSlider");
    auto& controls = view->controls;
    controls.imgMusic = layout.Get<ui::Image>("MusicIcon");
    controls.imgSound = layout.Get<ui::Image>("SoundIcon");
    controls.imgVoice = layout.Get<ui::Image>("VoiceIcon");
    // The order matters: the colour at index 0 is for muted or off, the one at 1 for audible or
    // on.
    controls.musicIcon.colors = {kOff, kOnIcon};
    controls.soundIcon.colors = {kOff, kOnIcon};
    controls.toggleBg.colors = {kOff, kOnBack};
    controls.toggleCircle.colors = {Color(0.9f, 0.9f, 0.9f, 1), Color::White()};
    // Each knob lies on top of its toggle button. With ray casts off, a tap on the knob reaches
    // the button under it.
    for (const char* knob : {"PushKnob", "VibraKnob"}) layout.Get<ui::Image>(knob)->raycastTarget = false;
    // The background comes first, then the knob. The PushToggle row serves twice: its image is the
    // background here, and its button takes the press below.
    view->_togglePush = {layout.Get<ui::Image>("PushToggle"), layout.Get<ui::Image>("PushKnob")};
    view->_toggleVibra = {layout.Get<ui::Image>("VibraToggle"), layout.Get<ui::Image>("VibraKnob")};
    view->_pushButton = layout.Get<ui::Button>("PushToggle");
    view->_vibraButton = layout.Get<ui::Button>("VibraToggle");
    view->_PrivacityButton = layout.Get<ui::Button>("PrivacyLink");
    view->_TermsButton = layout.Get<ui::Button>("TermsLink");
    view->_FacebookButton = layout.Get<ui::Button>("FacebookLink");
    view->_InstagramButton = layout.Get<ui::Button>("InstagramLink");
    view->_DiscordButton = layout.Get<ui::Button>("DiscordLink");
    // SettingsPanelView does not subscribe to the close button itself; it goes into the view's
    // list of close buttons, also before the root is turned on.
    view->_CloseButtons.push_back(layout.Get<ui::Button>("SettingsClose"));
    // Comes last, once every control is in place. A ref set after this would miss the wiring in
    // Awake.
    root.SetActive(true);
    return view;
}

}  // namespace

namespace SettingsScreens {

ConfigurationView* BuildMenuPanel(World& world, GameObject& parent) {
    auto* view = BuildPanel<ConfigurationView>(world, parent);
#if TRUCO_DEV_TOOLS
    // The row names no parent, so it is built straight into the box and its position counts from
    // the box's corner. The links end at 970 + 110 = 1080; this button runs from 1095 to 1165,
    // still inside the box's height of 1180.
    if (auto* box = view->gameObject().FindChild("SettingsBox")) {
        auto master = UiLayout::Build(world, *box, kMasterRows, ScreenTheme());
        // The handler captures nothing and LoadMaster is static, so this subscription does not
        // depend on the view and needs no token.
        master.Get<ui::Button>("SettingsMaster")->onClick.Add([] { ConfigurationView::LoadMaster(); });
    }
#endif
    return view;
}

LoginConfigurationView* BuildLoginPanel(World& world, GameObject& parent) {
    return BuildPanel<LoginConfigurationView>(world, parent);
}

// Places the ban notice over the home screen. playButton belongs to the caller, and the view only
// keeps its address.
BanInfoView* BuildBanNotice(World& world, GameObject& parent, GameObject& playButton) {
    auto layout = UiLayout::Build(world, parent, kBanRows, ScreenTheme());
    auto& root = layout.At("BanNotice");
    // As with the settings panel, the view gets its fields while the root is inactive.
    root.SetActive(false);
    auto* view = root.AddComponent<BanInfoView>();
    view->_playButton = &playButton;
    view->_bannedButton = layout.Find("BannedButton");
    view->_banTimerText = {layout.Get<ui::Label>("BannedTime")};
    // Turned off on its own, so that activating the root below does not bring the banned button up
    // with it.
    layout.At("BannedButton").SetActive(false);
    // A tap on the banned button says why.
    layout.Get<ui::Button>("BannedButton")->onClick.Add([] { BanCheck::RefuseOnline(); });
    root.SetActive(true);
    return view;
}

// The span points at the constant table and copies nothing. The table lasts as long as the
// program, so the caller may keep the span.
std::span<const UiRow> PanelRows() {
    return kPanelRows;
}

// The same kind of view, over the ban notice's rows; a layout can be built from it without making
// a BanInfoView.
std::span<const UiRow> BanRows() {
    return kBanRows;
}

}  // namespace SettingsScreens
