/*
 * Assembles the app's hub: one object that carries the services, with a canvas below it for the
 * splash, support form, messages, fades, toast, network error and achievement banner. Services are
 * added first, in an order that several of them depend on. The canvas is then filled from the two
 * layout tables, and the Build helpers look rows up by name to hand their widgets to views and
 * services. A row's name is therefore a key shared by table and helper, and renaming it means
 * changing both.
 */
#include "scenes/HubBuilder.h"

#include "framework/hub/IGameEvents.h"
#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/monetisation/VNAds.h"
#include "framework/panels/LoadingView.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/ToastView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/panels/WaitingLoadingView.h"
#include "framework/popup/VNPopup.h"
#include "framework/reminders/DueRemindersToast.h"
#include "framework/sceneflow/AlertObserverController.h"
#include "framework/sceneflow/SceneFlowTexts.h"
#include "framework/sceneflow/SplashSeasonView.h"
#include "framework/sceneflow/VNScenes.h"
#include "framework/services/VNAnalytics.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNBackend.h"
#include "framework/services/VNDataBase.h"
#include "framework/services/VNErrorNetworkView.h"
#include "framework/services/VNRemoteConfig.h"
#include "framework/settings/VNActionEvents.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "framework/time/SeasonalEvents.h"
#include "framework/time/VNGameTimers.h"
#include "framework/time/VNOnlineTime.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/UiParts.h"
#include "menus/forms/FormScreens.h"
#include "menus/forms/FormViews.h"
#include "platform/anim/Animator.h"
#include "platform/assets/Loader.h"
#include "platform/engine/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/catalogue/VNPlayerExperience.h"
#include "playerdata/hub/HubServices.h"
#include "playerdata/hub/PlayerRecords.h"
#include "playerdata/hub/VNData.h"
#include "playerdata/signin/VNLogin.h"
#include "playerdata/signin/VNUsers.h"
#include "progression/rewards/VNRewards.h"
#include "scenes/HubTexts.h"

using namespace platform;
using engine::GameObject;
using engine::Ref;
using K = UiRow::Kind;
using A = UiRow::Anchor;

namespace {

// In drawing order: later rows draw over earlier ones; the support form goes between the two tables.
const UiRow kSplashLayout[] = {
    {"SplashView", K::Image, "", A::Stretch, 0, 0, 0, 0, "splash.back"},
    {"Logo", K::Image, "SplashView", A::Center, 0, -320, 760, 300, "splash.logo"},
    {"LogoTitle", K::Label, "Logo", A::Stretch, 0, 0, 0, 0, "title", HubTexts::kSplashTitle},
    {"Bar", K::Slider, "SplashView", A::Bottom, 0, 330, 860, 56, "bar.fill"},
    {"Status", K::Label, "SplashView", A::Bottom, 0, 400, 960, 80, "text", SceneFlowTexts::kConnecting},
    {"ReportButton", K::Button, "SplashView", A::Bottom, -230, 120, 400, 120, "button", HubTexts::kReport},
    {"ReloadButton", K::Button, "SplashView", A::Bottom, 230, 120, 400, 120, "button", HubTexts::kReload},
};

// Over the splash and the support form, under everything else.
const UiRow kHubLayout[] = {
    {"Message", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"MessageShade", K::Image, "Message", A::Stretch, 0, 0, 0, 0, "shade"},
    {"MessagePanel", K::Image, "Message", A::Center, 0, 0, 900, 720, "panel.light"},
    {"MessageHeader", K::Label, "MessagePanel", A::Top, 0, 40, 820, 110, "title.dark"},
    {"MessageText", K::Label, "MessagePanel", A::Center, 0, -20, 820, 300, "text.dark"},
    {"MessageOk", K::Button, "MessagePanel", A::Bottom, -210, 40, 380, 120, "button", HubTexts::kOk},
    {"MessageCancel", K::Button, "MessagePanel", A::Bottom, 210, 40, 380, 120, "button.red",
     HubTexts::kCancel},
    {"MessageSpinner", K::Image, "MessagePanel", A::Bottom, 0, 50, 110, 110, "spinner"},

    {"Loading", K::Image, "", A::Stretch, 0, 0, 0, 0, "shade"},
    {"LoadingSpinner", K::Image, "Loading", A::Center, 0, 0, 150, 150, "spinner"},

    {"TrucoFade", K::Image, "", A::Stretch, 0, 0, 0, 0, "fade.truco"},
    {"Title", K::Label, "TrucoFade", A::Center, 0, -260, 900, 120, "title", HubTexts::kCuriosityTitle},
    {"Curiosity", K::Label, "TrucoFade", A::Center, 0, 120, 900, 520, "curiosity"},
    {"BlackFade", K::Image, "", A::Stretch, 0, 0, 0, 0, "fade.black"},

    {"Toast", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ToastBox", K::Image, "Toast", A::Bottom, 0, 420, 900, 150, "toast"},
    {"ToastText", K::Label, "ToastBox", A::Stretch, 30, 10, 0, 0, "text"},

    {"ErrorNetwork", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"ErrorNetworkShade", K::Image, "ErrorNetwork", A::Stretch, 0, 0, 0, 0, "shade"},
    {"ErrorNetworkPanel", K::Image, "ErrorNetwork", A::Center, 0, 0, 900, 620, "panel.light"},
    {"ErrorNetworkTitle", K::Label, "ErrorNetworkPanel", A::Top, 0, 40, 820, 110, "title.dark",
     HubTexts::kErrorNetworkTitle},
    {"ErrorNetworkBody", K::Label, "ErrorNetworkPanel", A::Center, 0, 0, 820, 200, "text.dark",
     HubTexts::kErrorNetworkBody},
    {"ErrorNetworkButton", K::Button, "ErrorNetworkPanel", A::Bottom, 0, 40, 560, 120, "button",
     HubTexts::kErrorNetworkRetry},

    // The achievement banner sits here, over everything but the ads.
    {"PopupArea", K::Group, "", A::Top, 0, 60, 1000, 240, "group"},
    {"PopupBanner", K::Image, "PopupArea", A::Stretch, 0, 0, 0, 0, "panel"},
    {"PopupIcon", K::Image, "PopupBanner", A::Center, -370, 0, 180, 180, "icon"},
    {"PopupName", K::Label, "PopupBanner", A::Center, 100, 0, 700, 140, "title"},
};

// The Christmas splash: snow on a deep red night, a row of firs at the bottom.
std::shared_ptr<render::Sprite> ChristmasSplash() {
    // A small 9:16 texture that the full-screen splash image stretches, so each pixel drawn here
    // shows as a coarse block.
    const int width = 108, height = 192;
    auto texture = render::Texture::Create(width, height);
    texture->Fill({0x7A, 0x12, 0x1C, 0xFF});
    // Snow rows lie 9 pixels apart and odd rows shift by 6, half the 12-pixel spacing: y = 0 has
    // flakes at x = 0, 12, 24 and y = 9 has them at 6, 18, 30.
    for (int y = 0; y < height; y += 9)
        for (int x = (y / 9 % 2) * 6; x < width; x += 12) {
            texture->SetPixel(x, y, {0xFF, 0xFF, 0xFF, 0xFF});
            // Flakes are two pixels wide. The last one in a row starts at 96 or 102, so x + 1
            // stays within the width of 108.
            texture->SetPixel(x + 1, y, {0xFF, 0xFF, 0xFF, 0xFF});
        }
    // The firs fill the last 24 rows, six of them in 18-pixel tiles with the tip at the middle
    // column, 9. The half-width grows by one pixel every two rows: one row below the top only
    // column 9 is green, at row 18 columns 1 to 17 are, and from row 19 on the trees join into a
    // solid strip. Drawn after the snow, they cover any flakes there.
    for (int y = height - 24; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (std::abs((x % 18) - 9) * 2 < y - (height - 24))
                texture->SetPixel(x, y, {0x1E, 0x6B, 0x3A, 0xFF});
    texture->Apply();
    return render::Sprite::Create(texture);
}

// Takes the layout built from the splash table, since these names are not in the hub's. The
// support form must already exist, because the view keeps a pointer to it.
void BuildSplash(const UiLayout& ui, VNScenes& scenes, SupportView& support) {
    auto* object = ui.Find("SplashView");
    auto* view = object->AddComponent<SplashSeasonView>();
    view->_canvas = object->AddComponent<ui::CanvasGroup>();
    view->sliderTimer = ui.Get<ui::Slider>("Bar");
    view->textPorcent = ui.Get<ui::Label>("Status");
    view->animator = Varnel::Games::UiParts::Animated(*object, "Splash/Splash");
    object->AddComponent<AlertObserverController>();
    view->backgroundImage = ui.Get<ui::Image>("SplashView");
    view->sprCrhistmas = ChristmasSplash();
    view->_ReportButton = ui.Get<ui::Button>("ReportButton");
    view->_ReloadButton = ui.Get<ui::Button>("ReloadButton");
    // Both buttons start hidden, so the splash opens with just its logo, bar and status; the view
    // holds the pointers needed to bring them back.
    ui.Find("ReportButton")->SetActive(false);
    ui.Find("ReloadButton")->SetActive(false);
    view->supportView = &support;
    // This hands the finished view to the scene flow, whose pointer is unset until now.
    scenes.splashSeasonView = view;
}

// Wires the three overlays that VNMessages drives: the message panel, the loading shade and the
// toast. Its panel, load and toast pointers are filled only here, so the service cannot show
// anything before this has run.
void BuildMessages(const UiLayout& ui, VNMessages& messages) {
    auto* message = ui.Find("Message");
    UiLayout::HiddenGroup(*message);
    auto* panel = message->AddComponent<MessageView>();
    // The order counts: OK is at index 0 and Cancel at index 1.
    panel->buttons = {ui.Get<ui::Button>("MessageOk"), ui.Get<ui::Button>("MessageCancel")};
    // Both answers also close the message, so the same two buttons serve as its close buttons.
    panel->_CloseButtons = panel->buttons;
    panel->_HeaderText = ui.Get<ui::Label>("MessageHeader");
    panel->_DescText = ui.Get<ui::Label>("MessageText");
    // The view gets the spinner's object, not its animator, so a waiting message is told from an
    // answered one by whether that object is active.
    panel->loadingAnim = ui.Find("MessageSpinner");
    Varnel::Games::UiParts::Animated(*ui.Find("MessageSpinner"), "Messages/Waiting");
    messages.panel = panel;

    auto* loading = ui.Find("Loading");
    auto* load = loading->AddComponent<LoadingView>();
    load->_canvas = UiLayout::HiddenGroup(*loading);
    // The loading overlay has its own spinner and animator; it shares just the animation with the
    // message's, so one can turn without the other.
    auto* waiting = ui.Find("LoadingSpinner")->AddComponent<WaitingLoadingView>();
    waiting->loadingAnim = Varnel::Games::UiParts::Animated(*ui.Find("LoadingSpinner"), "Messages/Waiting");
    messages.load = load;

    auto* toast = ui.Find("Toast")->AddComponent<ToastView>();
    toast->_DescText = ui.Get<ui::Label>("ToastText");
    // The toast draws above the message and loading rows, so its box must not take touches meant
    // for what lies beneath it.
    ui.Get<ui::Image>("ToastBox")->raycastTarget = false;
    toast->_toastAnim = Varnel::Games::UiParts::Animated(*ui.Find("ToastBox"), "Messages/Toast");
    messages.toast = toast;
}

void BuildFades(const UiLayout& ui, VNScenes& scenes) {
    for (const char* name : {"TrucoFade", "BlackFade"}) {
        auto* fade = ui.Find(name);
        // The loop variable is a plain char pointer, so the comparison goes through string_view;
        // comparing two pointers would test addresses and not text.
        auto* animator = Varnel::Games::UiParts::Animated(
            *fade, name == std::string_view("TrucoFade") ? "Fades/TrucoFade" : "Fades/BlackFade");
        fade->AddComponent<AlertObserverController>();
        // Each fade is an image over the whole screen, so it stays inactive until a scene change
        // needs it; left active, it would cover the shell from the start.
        fade->SetActive(false);
        if (fade->name() == "TrucoFade")
            scenes._TrucoFade = animator;
        else
            scenes._BlackFade = animator;
    }
    // This label is a child of TrucoFade, so it appears with the themed fade and never with the
    // black one.
    scenes._CuriosityText = ui.Get<ui::Label>("Curiosity");
}

// The banner never takes a touch: the popup keeps its group from blocking.
void BuildPopup(const UiLayout& ui, VNPopup& popup) {
    popup._popupCanvas = UiLayout::HiddenGroup(*ui.Find("PopupArea"));
    popup._itemImage = ui.Get<ui::Image>("PopupIcon");
    popup._AchievementNameText = ui.Get<ui::Label>("PopupName");
    // The animation plays on the banner while the opacity belongs to PopupArea, its parent. Icon
    // and name are children of the banner, so they move along with it.
    popup._AnimPanel = Varnel::Games::UiParts::Animated(*ui.Find("PopupBanner"), VNPopup::kControllerPath);
}

// The view sits on the hub object and not on its own row, so switching the panel off does not
// switch off the view that has to bring it back.
void BuildErrorNetwork(const UiLayout& ui, engine::GameObject& hub) {
    auto* view = hub.AddComponent<VNErrorNetworkView>();
    view->_canvas = UiLayout::HiddenGroup(*ui.Find("ErrorNetwork"));
    view->panelConnection = ui.Find("ErrorNetworkPanel");
    view->_ClickButton = ui.Get<ui::Button>("ErrorNetworkButton");
    ui.Find("ErrorNetworkPanel")->SetActive(false);
}

// The catalogue and the definition tables, loaded when the hub wakes and kept for the app's run.
void BuildCatalogue(engine::World& world, GameObject& hub) {
    hub.AddComponent<DefinitionsController>();
    auto* definitions = hub.AddComponent<VNDefinitions>();
    assets::SpriteLoader classes("Results", &world);
    // With all eight sprites present, class n is at index n - 1. A class whose sprite does not
    // load adds no entry, so the ones after it move down: without class 3, class 4 would be at
    // index 2.
    for (int rankClass = 1; rankClass <= 8; ++rankClass)
        if (auto sprite = classes.Load("Classes/classlevel_" + std::to_string(rankClass)))
            definitions->classSprites.push_back(sprite);
    hub.AddComponent<VNPlayerExperience>();
    hub.AddComponent<VNUsers>();
    hub.AddComponent<VNRewards>();
}

}  // namespace

// Adds the services, then builds and wires the canvas, and returns the hub. The pointers kept
// along the way (records, login, settings, messages, popup, scenes) are for the steps further down
// that connect them. Moving an AddComponent call can change which services are already there when
// another wakes.
VNTools& HubBuilder::Build(engine::World& world) {
    auto* hub = world.CreateGameObject("VNTools");
    // The hub wakes first, so the services below register with it and not with the hub it replaces.
    auto* tools = hub->AddComponent<VNTools>();

    // The player's records and their write gate, then the sign-in that loads or creates them.
    auto* records = hub->AddComponent<PlayerRecords>();
    hub->AddComponent<VNData>();
    // Added early but given its services further down, once the settings exist.
    auto* login = hub->AddComponent<VNLogin>();
    // The ads join before the scene flow, which listens to the interstitial.
    VNAds::Build(world);

    // The framework's services; they register in the hub's slots as they wake. The settings go
    // before the sound, which reads its volumes when it wakes.
    auto* settings = hub->AddComponent<VNGameController>();
    hub->AddComponent<VNActionEvents>();
    hub->AddComponent<VNSound>();
    hub->AddComponent<VNBackButton>();
    auto* messages = hub->AddComponent<VNMessages>();
    auto* popup = hub->AddComponent<VNPopup>();
    hub->AddComponent<DueRemindersToast>();
    hub->AddComponent<VNAnalytics>();
    auto* scenes = hub->AddComponent<VNScenes>();
    hub->AddComponent<VNOnlineTime>();
    hub->AddComponent<VNGameTimers>();
    hub->AddComponent<SeasonalEvents>();
    hub->AddComponent<VNRemoteConfig>();
    hub->AddComponent<VNDataBase>();
    BuildCatalogue(world, *hub);
    hub->AddComponent<VNAuth>();
    // Sign-in works on the profile inside PlayerRecords through a pointer, so those records must
    // live as long as the login does; both sit on the hub object. This comes before any frame can
    // run, so sign-in is equipped when the start-up chain begins.
    login->SetServices(MakeHubSignInServices(&records->profile(), settings));
    // The start-up chain starts with the hub's first frame, once every service above is awake.
    hub->AddComponent<VNBackend>();

    // As a child of the hub, the canvas and everything on it share the hub's lifetime and are not
    // tied to one scene.
    auto* canvasObject = world.CreateGameObject(kCanvasName, hub);
    canvasObject->AddComponent<ui::Canvas>();
    // The three builds add to the same canvas, and their sequence decides what covers what. Moving
    // the support form below the hub's table would put it over messages and fades.
    auto splash = UiLayout::Build(world, *canvasObject, kSplashLayout, ScreenTheme());
    auto* support = FormScreens::BuildSupport(world, *canvasObject);
    auto ui = UiLayout::Build(world, *canvasObject, kHubLayout, ScreenTheme());
    // Wiring waits until all three parts exist, since the splash needs the support form. The
    // splash names are looked up in their own layout, and the other helpers use the hub's.
    BuildSplash(splash, *scenes, *support);
    BuildMessages(ui, *messages);
    BuildFades(ui, *scenes);
    BuildPopup(ui, *popup);
    BuildErrorNetwork(ui, *hub);
    return *tools;
}
