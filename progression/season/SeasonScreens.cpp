#include "progression/season/SeasonScreens.h"

#include "framework/popup/AlarmView.h"
#include "framework/widgets/ScreenTheme.h"
#include "framework/widgets/SliderAnimVN.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "progression/rewards/MoveTowardController.h"
#include "progression/season/SeasonPassButton.h"
#include "progression/season/SeasonTexts.h"

using platform::engine::GameObject;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = SeasonTexts;
namespace ui = platform::ui;

namespace {

// Top left of the menu, across from the wheel button; the notice over the middle.
const UiRow kButtonRows[] = {
    {"SeasonButton", K::Button, "", A::Top, -370, 60, 300, 160, "button.blue"},
    {"SeasonTitle", K::Label, "SeasonButton", A::Top, 0, 2, 290, 40, "text.small", T::kTitle},
    {"SeasonLevelBadge", K::Image, "SeasonButton", A::TopLeft, 8, 46, 70, 70, "panel"},
    {"SeasonLevel", K::Label, "SeasonLevelBadge", A::Stretch, 0, 0, 0, 0, "title"},
    {"SeasonSlider", K::Slider, "SeasonButton", A::TopLeft, 86, 64, 204, 34, "bar.fill"},
    {"SeasonTokens", K::Label, "SeasonSlider", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"SeasonTimer", K::Label, "SeasonButton", A::Bottom, 0, 4, 290, 40, "text.small"},
    {"SeasonAlarm", K::Image, "SeasonButton", A::TopLeft, 254, -14, 56, 56, "button.red"},
    {"SeasonAlarmCount", K::Label, "SeasonAlarm", A::Stretch, 0, 0, 0, 0, "text.small"},
    {"SeasonFlyStart", K::Group, "", A::Center, 0, 0, 10, 10, "group"},
    {"NewSeasonPanel", K::Image, "", A::Center, 0, 0, 760, 520, "panel"},
    {"NewSeasonTitle", K::Label, "NewSeasonPanel", A::Top, 0, 40, 700, 110, "title", T::kNewSeasonTitle},
    {"NewSeasonNumber", K::Label, "NewSeasonPanel", A::Top, 0, 170, 700, 110, "title"},
    {"NewSeasonClose", K::Button, "NewSeasonPanel", A::Bottom, 0, 50, 380, 120, "button", "OK"},
};

}  // namespace

std::span<const UiRow> SeasonScreens::ButtonRows() {
    return kButtonRows;
}

SeasonScreens SeasonScreens::Build(World& world, GameObject& content) {
    SeasonScreens screens;
    auto layout = UiLayout::Build(world, content, kButtonRows, ScreenTheme());
    auto& object = layout.At("SeasonButton");
    object.SetActive(false);
    auto* view = object.AddComponent<SeasonPassButton>();
    view->LevelPassText = layout.Get<ui::Label>("SeasonLevel");
    view->ExperiencePassText = layout.Get<ui::Label>("SeasonTokens");
    view->timerText = layout.Get<ui::Label>("SeasonTimer");
    view->buttonImages = {layout.Get<ui::Image>("SeasonButton"), nullptr};
    view->rectStartTokensPos = layout.At("SeasonFlyStart").GetComponent<ui::RectTransform>();
    auto* slider = layout.At("SeasonSlider").AddComponent<SliderAnimVN>();
    slider->_Slider = layout.Get<ui::Slider>("SeasonSlider");
    view->sliderPointsAnim = slider;
    auto* alarm = layout.At("SeasonAlarm").AddComponent<AlarmView>();
    alarm->_amount = layout.Get<ui::Label>("SeasonAlarmCount");
    view->alarmView = alarm;
    auto* fly = object.AddComponent<progression::MoveTowardController>();
    fly->endPos = layout.At("SeasonSlider").GetComponent<ui::RectTransform>();
    fly->itemSprite = platform::assets::SpriteLoader().Load("Icons/token");
    view->moveTowardsTokens = fly;
    auto& notice = layout.At("NewSeasonPanel");
    notice.SetActive(false);
    view->newSeasonPanel = &notice;
    view->newSeasonText = layout.Get<ui::Label>("NewSeasonNumber");
    GameObject* noticeObject = &notice;
    layout.Get<ui::Button>("NewSeasonClose")->onClick.Add([noticeObject] { noticeObject->SetActive(false); });
    screens.button = view;
    object.SetActive(true);
    return screens;
}
