/*
 * Builds the table's settings panel in code and ties its sliders and its switch to the stored
 * settings. Build lays out the parts and fills the view's fields; Start then adds the change
 * handlers and loads the stored values, and OnDestroy takes the handlers off again. A slider
 * change runs through its handler into `controls`, and the voice handler also reaches the seats'
 * sources. An opening goes the other way: the sliders are set silently and the handlers are called
 * by hand. The table's touch areas are off between opening and closing.
 */
#include "table/leave/MatchSettingsView.h"

#include <string>

#include "framework/hub/VNTools.h"
#include "framework/settings/VNGameController.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/UiLayout.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TapArea.h"
#include "platform/ui/Toggle.h"
#include "table/leave/ViewParts.h"
#include "table/seats/TrucoCharacter.h"

namespace Varnel::Games {

using platform::engine::GameObject;
using platform::engine::Vector2;

namespace {

// Lays out one row at height `y` and hands its picture back through `icon`. With x measured from
// the frame's centre, the 400 wide track at 110 runs from -90 to 310, clear of the caption, which
// ends at -80 but is left-aligned.
platform::ui::Slider& VolumeSlider(GameObject& frame, const char* caption, float y,
                                   platform::engine::Ref<platform::ui::Image>& icon) {
    auto& iconRect = ViewParts::Rect(frame, std::string(caption) + "Icon", {-370, y}, {56, 56});
    icon = &ViewParts::Picture(iconRect, "");
    icon->raycastTarget = false;
    ViewParts::Text(frame, caption, 36, {-200, y}, {240, 70})
        .setAlignment(platform::render::HorizontalAlign::Left);
    auto& track = ViewParts::Rect(frame, caption, {110, y}, {400, 40});
    ViewParts::Picture(track, "Table/Leave/SliderTrack");
    auto& area = ViewParts::Fill(track, "FillArea");
    auto& fill = ViewParts::Fill(area, "Fill");
    // The fill lies over the track, so it must not take the pointer in the track's place.
    ViewParts::Picture(fill, "Table/Leave/SliderFill").raycastTarget = false;
    auto& handle = ViewParts::Rect(track, "Handle", {0, 0}, {56, 64});
    ViewParts::Picture(handle, "Table/Leave/SliderHandle");
    // The slider sits on the track and drives the two rectangles given here: the fill for the
    // value and the handle for the grip.
    auto* slider = track.AddComponent<platform::ui::Slider>();
    slider->fillRect = fill.GetComponent<platform::ui::RectTransform>();
    slider->handleRect = handle.GetComponent<platform::ui::RectTransform>();
    return *slider;
}

}  // namespace

platform::ui::Button* MatchSettingsView::BuildSettingsButton(GameObject& parent) {
    return &ViewParts::PictureButton(parent, "SettingsControl", "Table/Leave/SettingsControl", {460, 860},
                                     {110, 110});
}

MatchSettingsView* MatchSettingsView::Build(GameObject& parent,
                                            platform::engine::Ref<platform::ui::Button> opener) {
    // The panel stays inactive until the view's fields are filled; switching it on is the last
    // step before returning.
    auto& panel = ViewParts::Fill(parent, "MatchSettings");
    panel.SetActive(false);
    auto* group = UiLayout::HiddenGroup(panel);
    ViewParts::Picture(ViewParts::Fill(panel, "Dim"), "", platform::engine::Color(0, 0, 0, 0.6f));
    auto& frame = ViewParts::Rect(panel, "Frame", {0, 0}, {860, 760});
    ViewParts::Picture(frame, "Table/Leave/Frame");
    ViewParts::Text(frame, kTitle, 50, {0, 300}, {700, 80}).setBold(true);
    auto& close = ViewParts::PictureButton(frame, "Close", "Table/Chat/Close", {370, 320}, {90, 90});
    // The view has to exist before the rows, because VolumeSlider writes each icon straight into
    // `view->controls`.
    auto* view = panel.AddComponent<MatchSettingsView>();
    auto& effects = VolumeSlider(frame, kEffects, 170, view->controls.imgSound);
    auto& music = VolumeSlider(frame, kMusic, 50, view->controls.imgMusic);
    auto& voices = VolumeSlider(frame, kVoices, -70, view->controls.imgVoice);
    // Audible: light; muted: dimmed.
    view->controls.musicIcon.colors = {platform::engine::Color(0.62f, 0.58f, 0.55f, 1),
                                       platform::engine::Color::FromRgb(0x2E7D32)};
    // Index 0 is the muted colour and index 1 the audible one; the voice icon takes its colours
    // from this set too.
    view->controls.soundIcon.colors = view->controls.musicIcon.colors;
    ViewParts::Text(frame, kVibration, 36, {-220, -200}, {240, 70})
        .setAlignment(platform::render::HorizontalAlign::Left);
    // The box is 90 wide at -45, so its left edge is at -90, in line with the slider tracks above.
    auto& box = ViewParts::Rect(frame, "Vibration", {-45, -200}, {90, 90});
    ViewParts::Picture(box, "Table/Leave/ToggleBox");
    auto& check = ViewParts::Rect(box, "Check", {0, 0}, {70, 70});
    auto& checkImage = ViewParts::Picture(check, "Table/Leave/ToggleCheck");
    checkImage.raycastTarget = false;
    auto* toggle = box.AddComponent<platform::ui::Toggle>();
    toggle->graphic = &checkImage;

    view->_canvas = group;
    view->effectSlider = &effects;
    view->musicSlider = &music;
    view->voiceSlider = &voices;
    view->vibrationToggle = toggle;
    view->_CloseButtons.push_back(platform::engine::Ref<platform::ui::Button>(&close));
    // Without an opener the list gets no entry here, and the caller has to open the panel by other
    // means.
    if (opener) view->_OpenButtons.push_back(opener);
    panel.SetActive(true);
    return view;
}

// The handlers are added before the stored values are set, since those values are meant to pass
// through them. Each token is kept for OnDestroy.
void MatchSettingsView::Start() {
    Init();
    // The sound service is optional: without it the sliders still load and store their values.
    if (auto* sound = VNTools::Sound()) sound->LoadConfig();
    if (auto* s = effectSlider.Get())
        effectToken_ = s->onValueChanged.Add([this](float v) { SetEffects(v); });
    if (auto* s = musicSlider.Get()) musicToken_ = s->onValueChanged.Add([this](float v) { SetMusic(v); });
    if (auto* s = voiceSlider.Get()) voiceToken_ = s->onValueChanged.Add([this](float v) { SetVoices(v); });
    if (auto* t = vibrationToggle.Get())
        vibrationToken_ = t->onValueChanged.Add([this](bool on) { SetVibration(on); });
    // The stored volumes, through the handlers: that first change of each slider is silent.
    using V = SettingsControls::Volume;
    if (auto* s = musicSlider.Get()) s->setValue(SettingsControls::Stored(V::Music));
    if (auto* s = voiceSlider.Get()) s->setValue(SettingsControls::Stored(V::Voices));
    if (auto* s = effectSlider.Get()) s->setValue(SettingsControls::Stored(V::Effects));
    // Set silently because SetVibration flips the stored switch: a notification here would store
    // the opposite of what was just read.
    if (auto* t = vibrationToggle.Get()) t->SetIsOnWithoutNotify(SettingsControls::Vibration());
}

// The handlers capture `this`, so they must come off before the view goes. A control that is
// already gone is skipped.
void MatchSettingsView::OnDestroy() {
    if (auto* s = effectSlider.Get()) s->onValueChanged.Remove(effectToken_);
    if (auto* s = musicSlider.Get()) s->onValueChanged.Remove(musicToken_);
    if (auto* s = voiceSlider.Get()) s->onValueChanged.Remove(voiceToken_);
    if (auto* t = vibrationToggle.Get()) t->onValueChanged.Remove(vibrationToken_);
    BaseView::OnDestroy();
}

void MatchSettingsView::CheckOpenPanel() {
    SetTableInput(false);
    using V = SettingsControls::Volume;
    // All the volumes are read before a handler runs, because the handlers write these same
    // settings.
    const float music = SettingsControls::Stored(V::Music), voices = SettingsControls::Stored(V::Voices),
                effects = SettingsControls::Stored(V::Effects);
    // The sliders move without notifying, so the direct calls below are the only run of each
    // handler in this opening.
    if (auto* s = effectSlider.Get()) s->SetValueWithoutNotify(effects);
    if (auto* s = musicSlider.Get()) s->SetValueWithoutNotify(music);
    if (auto* s = voiceSlider.Get()) s->SetValueWithoutNotify(voices);
    SetMusic(music);
    SetVoices(voices);
    SetEffects(effects);
    if (auto* t = vibrationToggle.Get()) t->SetIsOnWithoutNotify(SettingsControls::Vibration());
}

void MatchSettingsView::CheckClosePanel() {
    SetTableInput(true);
}

void MatchSettingsView::SetTableInput(bool on) {
    // Areas that no longer exist are skipped, so the list may hold stale references.
    for (auto& ref : tableTouchAreas)
        if (auto* area = ref.Get()) area->setEnabled(on);
}

// `controls` does the storing, the icon and the blip, so this and the music handler only name
// their volume.
void MatchSettingsView::SetEffects(float value) {
    controls.Change(SettingsControls::Volume::Effects, value);
}

void MatchSettingsView::SetMusic(float value) {
    controls.Change(SettingsControls::Volume::Music, value);
}

void MatchSettingsView::SetVoices(float value) {
    controls.Change(SettingsControls::Volume::Voices, value);
    // The seats play their lines on their own sources, which took the volume when they woke.
    for (auto& ref : characters)
        if (auto* character = ref.Get())
            if (auto* source = character->_audio.Get()) source->setVolume(value);
}

// The toggle flipped itself: the switch stored is the opposite of what was stored, and the toggle
// shows what is stored.
void MatchSettingsView::SetVibration(bool) {
    // Example: with false stored, `was` is false, true is written and read back into `now`, the
    // toggle shows on and the positive blip plays.
    const bool was = SettingsControls::Vibration();
    SettingsControls::SetVibration(!was);
    const bool now = SettingsControls::Vibration();
    // Silent, since a notification would enter this handler again and flip the stored switch back.
    if (auto* t = vibrationToggle.Get()) t->SetIsOnWithoutNotify(now);
    SettingsControls::Blip(!was);
    platform::engine::Log::Info("vibration: {}", now);
}

}  // namespace Varnel::Games
