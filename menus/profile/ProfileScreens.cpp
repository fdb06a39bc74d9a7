/*
 * Builds the profile panel, three pickers and the player balloon from row tables, then connects
 * them. Build lays out the profile and fills its view's references, makes the pickers through one
 * shared template, links both sides, and adds the balloon and the hub entry last. The profile and
 * picker roots stay inactive while their components are added and filled, because the views'
 * start-up code reads those references. A row names its parent by id, and the code finds objects
 * by the same ids, so an id changed in a table must be changed in the lookups too.
 */
#include "menus/profile/ProfileScreens.h"

#include "framework/popup/AlarmView.h"
#include "framework/widgets/PanelMaterialView.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderVN.h"
#include "menus/profile/ProfileViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"

using Varnel::Games::UiLayout;
using Varnel::Games::UiRow;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace ui = platform::ui;
using platform::engine::GameObject;
using platform::engine::World;

namespace {

// Under the menu's top bar, which keeps the title and the return button.
const UiRow kProfileRows[] = {
    {"Profile", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ProfileShade", K::Image, "Profile", A::Top, 0, 310, 1080, 1610, "shade"},
    {"ProfileBox", K::Image, "Profile", A::Top, 0, 330, 1040, 1540, "panel.light"},
    {"ProfileAvatar", K::Button, "ProfileBox", A::TopLeft, 40, 40, 240, 240, "button.blue"},
    {"ProfileAvatarImage", K::Image, "ProfileAvatar", A::Stretch, 12, 12, 0, 0, "icon"},
    {"ProfileSocial", K::Image, "ProfileAvatar", A::TopLeft, 180, 180, 50, 50, "button.blue"},
    {"ProfileAvatarEdit", K::Image, "ProfileAvatar", A::TopLeft, 176, -10, 70, 70, "button", "+"},
    {"ProfileAvatarNew", K::Image, "ProfileAvatar", A::TopLeft, -12, -12, 60, 60, "button.red"},
    {"ProfileAvatarNewText", K::Label, "ProfileAvatarNew", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"ProfileName", K::Label, "ProfileBox", A::TopLeft, 310, 40, 520, 90, "title.dark"},
    {"ProfileRename", K::Button, "ProfileBox", A::TopLeft, 850, 44, 160, 80, "button", "NOME"},
    {"ProfileColour", K::Button, "ProfileBox", A::TopLeft, 850, 140, 160, 80, "button.blue", "COR"},
    {"ProfileReport", K::Image, "ProfileBox", A::TopLeft, 910, 44, 100, 100, "button.red", "!"},
    {"ProfileTagCaption", K::Label, "ProfileBox", A::TopLeft, 310, 140, 250, 60, "text.dark", "Jogador Nº"},
    {"ProfileTag", K::Label, "ProfileBox", A::TopLeft, 570, 140, 270, 60, "text.dark"},
    {"ProfileLevel", K::Label, "ProfileBox", A::TopLeft, 310, 210, 110, 80, "title.dark"},
    {"ProfileExpBar", K::Image, "ProfileBox", A::TopLeft, 430, 226, 400, 50, "bar.back"},
    {"ProfileExpFill", K::Image, "ProfileExpBar", A::Stretch, 0, 0, 0, 0, "bar.fill"},
    {"ProfileExp", K::Label, "ProfileExpBar", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"ProfileBadge", K::Button, "ProfileBox", A::TopLeft, 40, 320, 240, 240, "panel"},
    {"ProfileBadgeImage", K::Image, "ProfileBadge", A::Stretch, 20, 20, 0, 0, "icon"},
    {"ProfileBadgeLevel", K::Image, "ProfileBadge", A::Bottom, 0, -10, 120, 60, "button"},
    {"ProfileBadgeLevelText", K::Label, "ProfileBadgeLevel", A::Stretch, 0, 0, 0, 0, "text.dark"},
    {"ProfileRankingName", K::Label, "ProfileBox", A::TopLeft, 310, 380, 700, 80, "title.dark"},
    {"ProfileStats", K::Image, "ProfileBox", A::Top, 0, 620, 960, 840, "panel"},
    {"StatTrophiesCaption", K::Label, "ProfileStats", A::TopLeft, 40, 30, 600, 90, "text", "Troféus"},
    {"StatTrophies", K::Label, "ProfileStats", A::TopLeft, 640, 30, 280, 90, "title"},
    {"StatFriendlyCaption", K::Label, "ProfileStats", A::TopLeft, 40, 140, 600, 90, "text",
     "Partidas amistosas"},
    {"StatFriendly", K::Label, "ProfileStats", A::TopLeft, 640, 140, 280, 90, "title"},
    {"StatStreakCaption", K::Label, "ProfileStats", A::TopLeft, 40, 250, 600, 90, "text",
     "Maior sequência de vitórias"},
    {"StatStreak", K::Label, "ProfileStats", A::TopLeft, 640, 250, 280, 90, "title"},
    {"StatSoloCaption", K::Label, "ProfileStats", A::TopLeft, 40, 360, 600, 90, "text", "Vitórias solo"},
    {"StatSolo", K::Label, "ProfileStats", A::TopLeft, 640, 360, 280, 90, "title"},
    {"StatDuoCaption", K::Label, "ProfileStats", A::TopLeft, 40, 470, 600, 90, "text", "Vitórias em dupla"},
    {"StatDuo", K::Label, "ProfileStats", A::TopLeft, 640, 470, 280, 90, "title"},
    {"StatPlayedCaption", K::Label, "ProfileStats", A::TopLeft, 40, 580, 600, 90, "text", "Partidas jogadas"},
    {"StatPlayed", K::Label, "ProfileStats", A::TopLeft, 640, 580, 280, 90, "title"},
    {"StatTimeCaption", K::Label, "ProfileStats", A::TopLeft, 40, 690, 340, 90, "text", "Tempo jogado"},
    {"StatTime", K::Label, "ProfileStats", A::TopLeft, 380, 690, 560, 90, "text"},
};

// One picker: a list box under the top bar.
const UiRow kPickerRows[] = {
    {"Picker", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"PickerShade", K::Image, "Picker", A::Top, 0, 310, 1080, 1610, "shade"},
    {"PickerBox", K::Image, "Picker", A::Top, 0, 330, 1040, 1540, "panel.light"},
    {"PickerContent", K::Group, "PickerBox", A::TopLeft, 20, 20, 1000, 1500, "group"},
};

// The first row of a cell table is the cell's root: it has no parent id, and BuildPicker looks the
// finished cell up by that row's id. Its size, 220 by 220, must agree with the cell size given to
// BuildPicker in Build.
const UiRow kFrameCellRows[] = {
    {"FrameCell", K::Button, "", A::TopLeft, 0, 0, 220, 220, "button.blue"},
    {"FrameImage", K::Image, "FrameCell", A::Stretch, 14, 14, 0, 0, "icon"},
    {"FrameLock", K::Image, "FrameCell", A::TopLeft, 150, 150, 56, 56, "panel"},
    {"FrameNew", K::Image, "FrameCell", A::TopLeft, -8, -8, 56, 56, "button.red", "!"},
};

// Two columns of 480 take 960 of the 1000 units that PickerContent is wide. ColourCurrent
// stretches over the whole cell, so it can mark the one in use.
const UiRow kColourCellRows[] = {
    {"ColourCell", K::Button, "", A::TopLeft, 0, 0, 480, 110, "panel"},
    {"ColourCurrent", K::Image, "ColourCell", A::Stretch, 0, 0, 0, 0, "button.blue"},
    {"ColourName", K::Label, "ColourCell", A::Stretch, 20, 10, 0, 0, "title"},
};

// The root is an image, not a button as in the other two cell tables, so a badge cell has nothing
// to click. Three columns of 300 take 900 of the 1000 units.
const UiRow kBadgeCellRows[] = {
    {"BadgeCell", K::Image, "", A::TopLeft, 0, 0, 300, 300, "panel"},
    {"BadgeImage", K::Image, "BadgeCell", A::Top, 0, 20, 200, 200, "icon"},
    {"BadgeName", K::Label, "BadgeCell", A::Bottom, 0, 10, 280, 70, "text.small"},
};

// The balloon's root has no parent id because it does not stay in one place: GenericBalloonView
// moves it under the tapped row and back to its home.
const UiRow kBalloonRows[] = {
    {"PlayerBalloon", K::Image, "", A::TopLeft, 0, 0, 300, 110, "toast"},
    {"PlayerBalloonButton", K::Button, "PlayerBalloon", A::Stretch, 10, 10, 0, 0, "button", "VER PERFIL"},
};

// Makes one picker of the given view type. The pickers share the same frame and differ in view,
// cell rows, columns and cell size. View must offer _canvas, content, makeCell and SetColumns. The
// cell rows are kept as a span beyond this call, so they must live in static storage, as the
// tables above do.
template <class View>
View* BuildPicker(World& world, GameObject& parent, const char* name, std::span<const UiRow> cellRows,
                  int columns, platform::engine::Vector2 cellSize) {
    auto layout = UiLayout::Build(world, parent, kPickerRows, ScreenTheme());
    auto& root = layout.At("Picker");
    // The shared table calls each root "Picker", so the lookup has to use that id and the object
    // gets its own name afterwards.
    root.setName(name);
    // Inactive until the view has its canvas, content, cell maker and columns; it is switched on
    // again at the end.
    root.SetActive(false);
    auto* view = root.AddComponent<View>();
    // Being active does not make the picker visible: the canvas group keeps it hidden until the
    // view is shown.
    view->_canvas = UiLayout::HiddenGroup(root);
    auto* content = &layout.At("PickerContent");
    view->content = content;
    // Runs later, whenever the view wants a cell, so it captures the content pointer and the span
    // by value. The world is captured by reference and has to outlive the view.
    view->makeCell = [&world, content, cellRows]() -> GameObject* {
        auto cell = UiLayout::Build(world, *content, cellRows, ScreenTheme());
        // May be null when the root id is not found, and the null is passed on, so a caller has to
        // allow for it.
        auto* object = cell.Find(cellRows.front().id);
        if (object) object->AddComponent<PanelMaterialView>();
        return object;
    };
    // The columns multiplied by the cell width have to fit the content's 1000 units: four frames
    // of 220 take 880.
    view->SetColumns(columns, cellSize);
    root.SetActive(true);
    return view;
}

// Puts the alarm on the badge object itself and gives it the label inside that badge for its
// amount. Both ids must come from the layout passed in.
AlarmView* AddAlarm(const UiLayout& layout, const char* badge, const char* text) {
    auto* alarm = layout.At(badge).AddComponent<AlarmView>();
    alarm->_amount = layout.Get<ui::Label>(text);
    return alarm;
}

}  // namespace

namespace ProfileScreens {

// Returns plain pointers to components that belong to the objects under parent; Built owns
// nothing, and its pointers are no use once those objects are destroyed.
Built Build(World& world, GameObject& parent) {
    Built built;
    auto layout = UiLayout::Build(world, parent, kProfileRows, ScreenTheme());
    auto& root = layout.At("Profile");
    // AvatarView binds its buttons in Awake, straight from the references set below, so the root
    // must not become active before they are filled.
    root.SetActive(false);
    auto* view = root.AddComponent<AvatarView>();
    built.profile = view;
    view->_canvas = UiLayout::HiddenGroup(root);
    auto* slider = layout.At("ProfileExpBar").AddComponent<SliderVN>();
    // The bar is both the slider's host and its background; the fill is a child of it, so the two
    // rects can be compared directly.
    slider->_bgRectSlider = layout.At("ProfileExpBar").GetComponent<ui::RectTransform>();
    slider->_fillRectSlider = layout.At("ProfileExpFill").GetComponent<ui::RectTransform>();
    view->_levelSlider = slider;
    // From here to ReportImage each reference is looked up by its row id. The rename view, the
    // header view and the gradient stops are not set here; AvatarView checks each before using it
    // and does without it when it is absent.
    view->_avatarImage = layout.Get<ui::Image>("ProfileAvatarImage");
    view->_facebookImage = layout.Find("ProfileSocial");
    view->_trophyAchievedText = layout.Get<ui::Label>("StatTrophies");
    view->_PlayerTotalFriendlyMatch = layout.Get<ui::Label>("StatFriendly");
    view->_winStreakText = layout.Get<ui::Label>("StatStreak");
    view->_winSoloText = layout.Get<ui::Label>("StatSolo");
    view->_winDuoText = layout.Get<ui::Label>("StatDuo");
    view->_playTotalText = layout.Get<ui::Label>("StatPlayed");
    view->onlineTime = layout.Get<ui::Label>("StatTime");
    view->_tagText = layout.Get<ui::Label>("ProfileTag");
    view->_nameText = layout.Get<ui::Label>("ProfileName");
    view->_levelText = layout.Get<ui::Label>("ProfileLevel");
    view->_expText = layout.Get<ui::Label>("ProfileExp");
    view->_BadgeImage = layout.Get<ui::Image>("ProfileBadgeImage");
    view->_BadgeLevelObj = layout.Find("ProfileBadgeLevel");
    view->_BadgeLevelText = layout.Get<ui::Label>("ProfileBadgeLevelText");
    view->_RankingName = layout.Get<ui::Label>("ProfileRankingName");
    view->_AvatarButton = layout.Get<ui::Button>("ProfileAvatar");
    view->_ChangeNameButton = layout.Get<ui::Button>("ProfileRename");
    view->_ChangeNameColorButton = layout.Get<ui::Button>("ProfileColour");
    view->_BadgesButton = layout.Get<ui::Button>("ProfileBadge");
    // These are shown only on the player's own profile, while ReportImage is shown only on someone
    // else's; CheckButtons switches both.
    view->SettingsImages = {layout.Find("ProfileAvatarEdit")};
    view->ReportImage = layout.Find("ProfileReport");
    // Both start switched off, since no player is loaded yet; each load of a profile sets them
    // again.
    layout.At("ProfileSocial").SetActive(false);
    layout.At("ProfileReport").SetActive(false);

    // The pickers are built under the same parent as the profile, not inside it, so they do not
    // depend on its root being active.
    built.frames = BuildPicker<FramesView>(world, parent, "Frames", kFrameCellRows, 4, {220, 220});
    built.colours = BuildPicker<GradientNamesView>(world, parent, "Colours", kColourCellRows, 2, {480, 110});
    built.badges = BuildPicker<BadgesView>(world, parent, "Badges", kBadgeCellRows, 3, {300, 300});
    // The links run both ways: the profile opens the pickers, and a picker reaches the profile
    // through avatarView.
    built.frames->avatarView = view;
    // The alarm belongs to the frames picker but sits on the profile's avatar button, so it is
    // made from the profile's layout.
    built.frames->_AlarmPerfilView = AddAlarm(layout, "ProfileAvatarNew", "ProfileAvatarNewText");
    built.colours->avatarView = view;
    built.badges->avatarView = view;
    view->framesView = built.frames;
    view->gradientNamesView = built.colours;
    view->badgesView = built.badges;
    // Only now are the references and the picker links complete, so start-up code can run.
    root.SetActive(true);

    auto balloon = UiLayout::Build(world, parent, kBalloonRows, ScreenTheme());
    auto& balloonRoot = balloon.At("PlayerBalloon");
    // Here the component goes onto an active object and its button is set afterwards. That works
    // because GenericBalloonView binds the click in Start, not in Awake.
    built.balloon = balloonRoot.AddComponent<GenericBalloonView>();
    built.balloon->_AvatarButtonClick = balloon.Get<ui::Button>("PlayerBalloonButton");
    built.balloon->avatarView = view;
    // Where the balloon returns on closing, so that it does not stay under a row of some list.
    built.balloon->home = &parent;
    balloonRoot.SetActive(false);

    // Added last, once the profile and the balloon exist. Its Awake only registers the entry, so
    // the two references may follow.
    built.entry = root.AddComponent<ProfileEntry>();
    built.entry->avatarView = view;
    built.entry->balloon = built.balloon;
    return built;
}

// These accessors let other code read the tables without building a screen. The spans point at
// static arrays and stay valid for the whole run.
std::span<const UiRow> ProfileRows() {
    return kProfileRows;
}
std::span<const UiRow> PickerRows() {
    return kPickerRows;
}
std::span<const UiRow> FrameCellRows() {
    return kFrameCellRows;
}
std::span<const UiRow> ColourCellRows() {
    return kColourCellRows;
}
std::span<const UiRow> BadgeCellRows() {
    return kBadgeCellRows;
}
std::span<const UiRow> BalloonRows() {
    return kBalloonRows;
}

}  // namespace ProfileScreens
