/*
 * Lists a character's voice lines in a scrolling column and plays the one tapped. Open stores the
 * host and shows the panel; CheckOpenPanel then builds the row pool once and has LoadItens fill
 * rows from the catalogue, one header per kind followed by its clips. A tap goes from the row's
 * PlayVoice to the catalogue and the clip loader, then back through the view to the host's balloon
 * and mouth. Rows move between _pool and objItens, and closing returns them. The host pointer must
 * be set before the panel shows, because opening and listing both read it.
 */
#include "menus/voices/PlayerVoiceView.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/ScreenTheme.h"
#include "menus/MenuParts.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectMask2D.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/VerticalLayoutGroup.h"
#include "playerdata/catalogue/Catalogue.h"
#include "playerdata/records/Radivuriri.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"
#include "progression/trophyroad/TrophyRoadView.h"

using platform::engine::Color;
using platform::engine::EnumToInt;
using platform::engine::GameObject;
using platform::engine::Ref;
using platform::engine::World;
using K = UiRow::Kind;
using A = UiRow::Anchor;
namespace T = VoiceTexts;
namespace ui = platform::ui;

using MenuParts::Definitions;

namespace {

// Build looks up Voices, VoicesList and VoicesClose by these names, so a rename here needs the
// same change there.
const UiRow kScreenRows[] = {
    {"Voices", K::Group, "", A::Stretch, 0, 0, 0, 0, "group"},
    {"VoicesBack", K::Image, "Voices", A::Stretch, 0, 0, 0, 0, "screen.back"},
    {"VoicesTitle", K::Label, "Voices", A::TopLeft, 40, 40, 600, 100, "title", T::kTitle},
    // The room above the list is the detail screen's figure and balloon, drawn in front.
    {"VoicesList", K::Image, "Voices", A::TopLeft, 40, 600, 1000, 960, "panel"},
    {"VoicesClose", K::Button, "Voices", A::Bottom, 0, 40, 500, 100, "button.red", T::kClose},
};

// One row, as wide as the list's content.
const UiRow kRowRows[] = {
    {"VoiceRowButton", K::Button, "", A::Stretch, 0, 0, 0, 0, "panel"},
    {"VoiceRowLock", K::Image, "VoiceRowButton", A::TopLeft, 860, 15, 80, 80, "icon"},
};

// Both the column's padding and the height worked out in LoadItens use this value; if they
// differed, the scroll range would not match the rows.
constexpr float kListPadding = 20;
const char* const kLockPicture = "Icons/lock";
// The two row pictures: [0] a clip, [1] a kind's header.
const Color kRowPictures[2] = {Color::FromRgb(0x2A3A52), Color::FromRgb(0x2E6B4F)};

}  // namespace

std::span<const UiRow> PlayerVoiceView::ScreenRows() {
    return kScreenRows;
}
std::span<const UiRow> PlayerVoiceView::RowRows() {
    return kRowRows;
}

// LoadItens gives every kind except None a header, so a kind without a case here would get a
// header with an empty title.
std::string_view PlayerVoiceView::GetTextButton(VoiceClip kind) {
    switch (kind) {
        case VoiceClip::TrucoThree:
            return T::kAskTruco;
        case VoiceClip::TrucoSix:
            return T::kAskSix;
        case VoiceClip::TrucoNine:
            return T::kAskNine;
        case VoiceClip::TrucoTwelve:
            return T::kAskTwelve;
        case VoiceClip::Decline:
            return T::kRun;
        case VoiceClip::Accept:
            return T::kAccept;
        case VoiceClip::Team:
            return T::kVoicePartner;
        case VoiceClip::Rival:
            return T::kVoiceProvocation;
        case VoiceClip::War:
            return T::kWarCry;
        default:
            return {};
    }
}

// ---- VoiceButtonLayout

void VoiceButtonLayout::Awake() {
    // The button must already be set when this runs, or taps are never connected. MakeRow sets it
    // while the row is still inactive. The token is kept so that OnDestroy can remove this
    // handler.
    if (auto* b = _ButtonLayout.Get()) click_ = b->onClick.Add([this] { PlayVoice(); });
}

void VoiceButtonLayout::OnDestroy() {
    if (auto* b = _ButtonLayout.Get()) b->onClick.Remove(click_);
}

// Rows are reused, so this overwrites all that an earlier use may have left: identity, colour,
// caption, lock and whether the button takes taps.
void VoiceButtonLayout::ConstructCell(VoiceClip kind, int clipIndex, Color picture, std::string_view text,
                                      RadivuririEnum character) {
    voiceClip = kind;
    index = clipIndex;
    enumPlayer = character;
    if (auto* b = _ButtonLayout.Get()) {
        // A pooled row may have been a header.
        b->setInteractable(true);
        if (auto* image = b->gameObject().GetComponent<ui::Image>()) image->color = picture;
    }
    std::string caption(text);
    // A header keeps the title passed in. A clip row does too when there is no catalogue to supply
    // its caption.
    if (kind != VoiceClip::None)
        if (const Catalogue* c = Definitions())
            caption = c->truqueiroVoices.GetText(static_cast<int>(EnumToInt(character)), kind, clipIndex);
    if (auto* t = _TextButton.Get()) t->setText(caption);
    // locked() reads voiceClip, index and enumPlayer, so it must come after they are assigned. For
    // a header it returns false, which also hides a lock left from use as a clip row.
    if (auto* lock = _ImageLock.Get()) lock->SetActive(locked());
}

// Call this after ConstructCell, which makes the button interactable again.
void VoiceButtonLayout::DisableHeaderClick() {
    if (auto* b = _ButtonLayout.Get()) b->setInteractable(false);
}

bool VoiceButtonLayout::locked() const {
    if (voiceClip == VoiceClip::None) return false;
    auto* profile = VNTools::Profile();
    // Without records every line is open, as the records answer when nobody is signed in.
    if (!profile) return false;
    return !profile->GetTruqueiro(enumPlayer).GetVoiceAvailable(voiceClip, index);
}

// There is no check of locked() here: the lock is only a picture, and a locked line plays like an
// open one.
void VoiceButtonLayout::PlayVoice() {
    auto* view = playerVoiceView;
    const Catalogue* catalogue = Definitions();
    if (!view || !catalogue || voiceClip == VoiceClip::None) return;
    const int id = static_cast<int>(EnumToInt(enumPlayer));
    const std::string path = catalogue->truqueiroVoices.GetVoice(id, voiceClip, index);
    // An empty path skips the loader and is handled like a clip that fails to load: the balloon
    // still shows the caption, for kMissingClipSeconds, but there is no sound or mouth movement.
    auto clip = path.empty() ? nullptr : view->clips().Load(path);
    if (!clip) platform::engine::Log::Warning("Vozes: no clip for {} {} {}", id, EnumToInt(voiceClip), index);
    const float seconds = clip ? clip->length() : PlayerVoiceView::kMissingClipSeconds;
    view->ActiveBalloon(catalogue->truqueiroVoices.GetText(id, voiceClip, index), seconds);
    if (!clip) return;
    if (auto* sound = VNTools::Sound()) sound->PlayVoiceShot(clip);
    view->PlayAnimSpeak(seconds);
}

// ---- PlayerVoiceView

void PlayerVoiceView::Awake() {
    Init();
    VNTools::Register<IVoiceList>(this);
}

void PlayerVoiceView::OnDestroy() {
    VNTools::Unregister<IVoiceList>(this);
    BaseView::OnDestroy();
}

// The host is borrowed, not owned, and must stay alive until CheckClosePanel clears the pointer.
// When the list is already open only the rows are rebuilt; the scroll position, the figure's layer
// and the top bar stay as they are.
void PlayerVoiceView::Open(IVoiceListHost& host) {
    _PlayerDetailView = &host;
    if (shown()) {
        // Already open: list the host's character again.
        LoadItens();
        return;
    }
    Show();
}

void PlayerVoiceView::ActiveBalloon(const std::string& text, float seconds) {
    if (_PlayerDetailView) _PlayerDetailView->ActiveBalloon(text, seconds);
}

void PlayerVoiceView::PlayAnimSpeak(float seconds) {
    if (_PlayerDetailView) _PlayerDetailView->PlayAnimSpeak(seconds);
}

void PlayerVoiceView::CheckOpenPanel() {
    if (_PlayerDetailView) _PlayerDetailView->SetCharacterNumberLayer(kFrontOrder);
    if (!framesInit) {
        for (int i = 0; i < kPoolRows; ++i) MakeRow();
        framesInit = true;
    }
    LoadItens();
    // The scroll goes back to the top (1 is the top, 0 the bottom) after LoadItens, once the
    // content has its new height. Stopping the movement first keeps a leftover swipe from carrying
    // the list away again.
    if (auto* s = scroll.Get()) {
        s->StopMovement();
        s->setVerticalNormalizedPosition(1);
    }
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(titleHeader, HeaderAlign::Left, false);
}

// The host is cleared last because its layer must be put back first. From then on ActiveBalloon
// and PlayAnimSpeak do nothing.
void PlayerVoiceView::CheckClosePanel() {
    if (_PlayerDetailView) _PlayerDetailView->SetCharacterNumberLayer(kDetailOrder);
    ReturnRows();
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
    _PlayerDetailView = nullptr;
}

void PlayerVoiceView::ReturnRows() {
    // Walking backwards leaves the first row on top of the pool, where AddRow takes it next. Rows
    // A, B, C are pushed as C, B, A, so the next listing uses A first again. Rows already
    // destroyed are dropped.
    for (auto it = objItens.rbegin(); it != objItens.rend(); ++it) {
        if (auto* row = it->Get()) {
            row->gameObject().SetActive(false);
            row->gameObject().SetParent(&gameObject());
            _pool.push_back(*it);
        }
    }
    objItens.clear();
}

// Old rows go back first, so without a host the list ends up empty. Without a catalogue each
// amount is 0 and just the headers appear.
void PlayerVoiceView::LoadItens() {
    ReturnRows();
    const Catalogue* catalogue = Definitions();
    if (!_PlayerDetailView) return;
    const RadivuririEnum character = _PlayerDetailView->ShownCharacter();
    const int id = static_cast<int>(EnumToInt(character));
    for (auto kind : platform::engine::EnumValues<VoiceClip>()) {
        const int n = catalogue ? catalogue->truqueiroVoices.GetVoiceAmount(id, kind) : 0;
        if (kind != VoiceClip::None) {
            if (auto* header = AddRow(VoiceClip::None, 0, 1, GetTextButton(kind), character))
                header->DisableHeaderClick();
        }
        for (int i = 0; i < n; ++i) AddRow(kind, i, 0, GetTextButton(kind), character);
    }
    if (auto* rect = content.Get()) {
        const auto rows = static_cast<float>(objItens.size());
        // For 27 rows this is 2 * 20 + 27 * 110 + 26 * 12 = 3322. The max keeps the gap count from
        // going negative when there are no rows.
        const float height = 2 * kListPadding + rows * kRowHeight + std::max(0.0f, rows - 1) * kRowSpacing;
        rect->setSizeDelta({rect->sizeDelta().x, height});
    }
}

VoiceButtonLayout* PlayerVoiceView::AddRow(VoiceClip kind, int clipIndex, int picture, std::string_view text,
                                           RadivuririEnum character) {
    // Past the pool's rows (a profile with many lines) the pool grows.
    if (_pool.empty()) MakeRow();
    auto ref = _pool.back();
    _pool.pop_back();
    auto* row = ref.Get();
    if (!row) return nullptr;
    auto& object = row->gameObject();
    if (auto* parent = content.Get()) object.SetParent(&parent->gameObject());
    // The column places children in sibling order, and a reused row may come from any earlier
    // place, so it is moved to the end to match objItens.
    object.SetAsLastSibling();
    if (auto* rect = object.GetComponent<ui::RectTransform>()) rect->setAnchoredPosition({0, 0});
    object.transform().setLocalScale({1, 1, 1});
    object.SetActive(true);
    row->ConstructCell(kind, clipIndex, sprButtons[picture], text, character);
    objItens.push_back(ref);
    return row;
}

// The row stays inactive until AddRow first activates it, so its Awake finds the button reference
// set.
void PlayerVoiceView::MakeRow() {
    auto& world = gameObject().world();
    auto* object = world.CreateGameObject("VoiceButtonLayout", &gameObject());
    object->SetActive(false);
    // The width is left at 0 because the column controls it. The height is the same kRowHeight
    // that LoadItens counts with.
    object->AddComponent<ui::RectTransform>()->Configure({0, 1}, {0, 1}, {0, 1}, {}, {0, kRowHeight});
    auto layout = UiLayout::Build(world, *object, kRowRows, ScreenTheme());
    auto* row = object->AddComponent<VoiceButtonLayout>();
    row->_ButtonLayout = layout.Get<ui::Button>("VoiceRowButton");
    // A header is a disabled button; a white tint leaves its picture colour undimmed.
    if (auto* b = row->_ButtonLayout.Get()) b->colors.disabledColor = Color::White();
    if (auto* text = layout.At("VoiceRowButton").FindChild("Text"))
        row->_TextButton = text->GetComponent<ui::Label>();
    row->_ImageLock = layout.Find("VoiceRowLock");
    TrophyRoadView::SetPicture(layout.Get<ui::Image>("VoiceRowLock"), kLockPicture, "", &sprites_);
    row->playerVoiceView = this;
    _pool.push_back(row);
    ++rowsMade_;
}

PlayerVoiceView* PlayerVoiceView::Build(World& world, GameObject& parent) {
    auto layout = UiLayout::Build(world, parent, kScreenRows, ScreenTheme());
    auto* object = layout.Find("Voices");
    // The object is off while its parts are wired, so the view's Awake, which runs Init and
    // registers it as IVoiceList, comes after the canvas group and close button are set.
    object->SetActive(false);

    auto& listView = layout.At("VoicesList");
    listView.AddComponent<ui::RectMask2D>();
    auto* contentObject = world.CreateGameObject("VoicesContent", &listView);
    auto* contentRect = contentObject->AddComponent<ui::RectTransform>();
    // Anchored and pivoted at the top edge, so the height set by LoadItens extends the list
    // downwards.
    contentRect->Configure({0, 1}, {1, 1}, {0.5f, 1}, {}, {});
    auto* column = contentObject->AddComponent<ui::VerticalLayoutGroup>();
    column->padding = {kListPadding, kListPadding, kListPadding, kListPadding};
    column->spacing = PlayerVoiceView::kRowSpacing;
    column->childControlWidth = true;
    column->childForceExpandHeight = false;
    auto* list = listView.AddComponent<ui::ScrollRect>();
    list->content = contentRect;
    list->horizontal = false;
    list->movementType = ui::ScrollRect::MovementType::Clamped;

    auto* view = object->AddComponent<PlayerVoiceView>();
    view->_canvas = UiLayout::HiddenGroup(*object);
    view->_CloseButtons = {layout.Get<ui::Button>("VoicesClose")};
    view->content = contentRect;
    view->scroll = list;
    view->sprButtons[0] = kRowPictures[0];
    view->sprButtons[1] = kRowPictures[1];
    object->SetActive(true);
    return view;
}
