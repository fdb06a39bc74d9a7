// The profile's three pickers: frames (avatars), nick colours and badges, over one pool of cells.
#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/popup/AlarmView.h"
#include "framework/widgets/PanelMaterialView.h"
#include "menus/profile/ProfileParts.h"
#include "menus/profile/ProfileRules.h"
#include "menus/profile/ProfileViews.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IMainTopView.h"
#include "table/seats/SeatCatalogue.h"

namespace ui = platform::ui;
using MenuParts::CurrentUser;
using MenuParts::PlaySound;
using platform::engine::GameObject;
using platform::engine::Vector2;
using ProfileParts::Pictures;
using ProfileParts::ShowMessage;

// ---- the pickers

int PickerView::shownCells() const {
    // A reference can outlive its object, so each one is checked for null before its active state
    // is read.
    return static_cast<int>(std::count_if(objItens.begin(), objItens.end(), [](const auto& ref) {
        return ref.Get() && ref.Get()->activeSelf();
    }));
}

void PickerView::OpenList(const char* title, HeaderAlign align, bool showCurrencies, int poolSize,
                          int count) {
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(title, align, showCurrencies);
    // The pool is filled once, at the first opening that has a cell factory. poolSize has no
    // effect after that, so the first value must cover later openings too.
    if (!initialised && makeCell) {
        initialised = true;
        for (int i = 0; i < poolSize; ++i)
            if (auto* cell = makeCell()) {
                cell->SetActive(false);
                pool.emplace_back(cell);
            }
    }
    // Cells of an earlier opening go back first; opening twice without closing would otherwise
    // drain the pool.
    ReturnCells();
    for (int i = 0; i < count; ++i)
        if (auto* cell = TakeCell(i)) ConstructCell(*cell, i);
}

void PickerView::ReturnCells() {
    // References whose object is gone are dropped here instead of returning to the pool.
    for (auto& ref : objItens)
        if (auto* cell = ref.Get()) {
            cell->SetActive(false);
            pool.push_back(ref);
        }
    objItens.clear();
}

// Takes the last live cell, activates it, places it by index and records it in objItens so that
// ReturnCells can give it back. With an empty pool it logs an error and returns null; OpenList
// then skips that entry and goes on.
GameObject* PickerView::TakeCell(int index) {
    while (!pool.empty() && !pool.back().Get()) pool.pop_back();
    if (pool.empty()) {
        platform::engine::Log::Error("picker: no pooled cell left for entry {}", index);
        return nullptr;
    }
    auto ref = pool.back();
    pool.pop_back();
    auto* cell = ref.Get();
    cell->SetActive(true);
    if (auto* rect = cell->GetComponent<ui::RectTransform>()) {
        // Cells fill rows from the top left with gaps of 20, and y is negative because rows run
        // downwards. With 4 columns and cells of 100 by 120, index 5 is column 1, row 1, placed at
        // x = 140, y = -160. `columns` must not be zero, as it divides here.
        const int column = index % columns, row = index / columns;
        rect->Configure({0, 1}, {0, 1}, {0, 1},
                        Vector2{20 + column * (cellSize.x + 20), -(20 + row * (cellSize.y + 20))}, cellSize);
    }
    objItens.push_back(ref);
    return cell;
}

namespace {

template <class T>
T* Part(GameObject& cell, const char* name) {
    // Null when the child or its component is absent, so callers test the result and a cell may
    // lack a part.
    auto* child = cell.FindChild(name);
    return child ? child->GetComponent<T>() : nullptr;
}

}  // namespace

// FramesView

void FramesView::Awake() {
    PickerView::Awake();
    valEnums.clear();
    CheckNewsAvatar();
}

void FramesView::OnEnable() {
    // The handler captures this view, so the token is kept for removing it again in OnDisable.
    if (auto* profile = VNTools::Profile())
        avatarToken_ = profile->OnAvatarImageValueChanged.Add([this] { CheckNewsAvatar(); });
}

void FramesView::OnDisable() {
    if (auto* profile = VNTools::Profile(); profile && avatarToken_)
        profile->OnAvatarImageValueChanged.Remove(avatarToken_);
    // Zero stands for "not registered", so the further call from OnDestroy removes nothing twice.
    avatarToken_ = 0;
}

void FramesView::OnDestroy() {
    OnDisable();
    PickerView::OnDestroy();
}

void FramesView::CheckNewsAvatar() {
    int fresh = 0;
    if (auto* profile = VNTools::Profile())
        if (auto* avatars = profile->Avatar())
            for (const auto& avatar : *avatars) fresh += avatar.NewItem ? 1 : 0;
    // Both alarms get the same count, including zero, so that an earlier count is replaced.
    for (auto* alarm : {_AlarmPerfilView.Get(), _AlarmMenuView.Get()})
        if (alarm) alarm->SetAlarm(fresh);
}

void FramesView::CheckOpenPanel() {
    valEnums.clear();
    // The ids must be in place before OpenList runs, because ConstructCell looks them up by index.
    // Without a catalogue the list opens empty.
    if (auto* catalogue = DefinitionsController::Instance())
        valEnums = ProfileRules::ListedAvatars(*catalogue);
    // At least 35 cells are asked for: 20 listed avatars give 35, 40 give 40.
    const int poolSize = std::max<int>(static_cast<int>(valEnums.size()), 35);
    OpenList(ProfileRules::kFramesTitle, HeaderAlign::Center, false, poolSize,
             static_cast<int>(valEnums.size()));
}

void FramesView::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
    CheckNewsAvatar();
    ReturnCells();
    if (auto* avatar = avatarView.Get()) avatar->CallUpdateProfile();
}

void FramesView::ConstructCell(GameObject& cell, int index) {
    const int id = valEnums[static_cast<std::size_t>(index)];
    // ChooseAvatar finds the cell again by this name, so both must build it in the same way.
    cell.setName("FrameCell" + std::to_string(id));
    auto* profile = VNTools::Profile();
    if (auto* image = Part<ui::Image>(cell, "FrameImage"))
        if (auto sprite = Pictures(world()).AvatarSprite(id)) image->sprite = sprite;
    bool fresh = false, owned = false;
    if (profile) {
        // Held by reference, so that SetIsNew changes the profile's own record and not a copy.
        auto& record = profile->GetAvatar(id);
        fresh = record.NewItem;
        owned = profile->GetAvatarAvailable(id);
        // Seen now: the badges drop while the mark stays up in the open list.
        if (fresh) record.SetIsNew(false);
    }
    if (auto* mark = cell.FindChild("FrameNew")) mark->SetActive(fresh);
    if (auto* lock = cell.FindChild("FrameLock")) lock->SetActive(!owned);
    if (auto* material = cell.GetComponent<PanelMaterialView>()) material->SetGrayscaleAmount(owned);
    if (auto* button = cell.GetComponent<ui::Button>()) {
        // Cells are reused, so the previous entry's handler has to go first; otherwise one click
        // would also choose the old id.
        button->onClick.Clear();
        button->onClick.Add([this, id] { ChooseAvatar(id); });
    }
}

void FramesView::ChooseAvatar(int id) {
    auto* profile = VNTools::Profile();
    auto* own = CurrentUser();
    if (!profile || !own) return;
    // An avatar that is not available only shows its description; the selection stays as it was
    // and the list remains open.
    if (!profile->GetAvatarAvailable(id)) {
        auto* catalogue = DefinitionsController::Instance();
        const auto record = catalogue ? catalogue->avatarImages.GetValue(static_cast<AvatarImages>(id))
                                      : AvatarImagesData::Placeholder();
        ShowMessage(ProfileRules::kAttention, record.Description);
        return;
    }
    // Cells are matched by name because their position in objItens is not the avatar id.
    for (auto& ref : objItens)
        if (auto* cell = ref.Get(); cell && cell->name() == "FrameCell" + std::to_string(id))
            if (auto* mark = cell->FindChild("FrameNew")) mark->SetActive(false);
    own->SetAvatarID(static_cast<AvatarImages>(id));
    PlaySound(Sound::Button_ok);
    OnClose();
}

// GradientNamesView

void GradientNamesView::CheckOpenPanel() {
    // The pool size equals the number of colours, so each colour has a cell from the first opening
    // on.
    OpenList(ProfileRules::kColoursTitle, HeaderAlign::Left, false, ProfileRules::kColourCount,
             ProfileRules::kColourCount);
}

void GradientNamesView::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
    if (auto* avatar = avatarView.Get()) avatar->UpdateNickname();
    ReturnCells();
}

void GradientNamesView::ConstructCell(GameObject& cell, int index) {
    auto* own = CurrentUser();
    // The cell index doubles as the colour id, here and in the click handler below.
    const bool current = own && own->NickColorID == index;
    cell.setName("ColourCell" + std::to_string(index));
    if (auto* current_mark = cell.FindChild("ColourCurrent")) current_mark->SetActive(current);
    // The nick is drawn with the cell's index rather than the player's current colour, so each
    // cell previews its own. Without a user the nick is empty.
    if (auto* name = Part<ui::Label>(cell, "ColourName"))
        DrawNick(*name, own ? own->NickName : std::string(), index, own && own->PremiumTier == 1,
                 gradientStops);
    if (auto* button = cell.GetComponent<ui::Button>()) {
        button->onClick.Clear();
        button->onClick.Add([this, index] { ChooseColour(index); });
    }
}

void GradientNamesView::ChooseColour(int colour) {
    auto* own = CurrentUser();
    // Valid colours run from 0 to kColourCount - 1; anything else leaves the user unchanged and
    // the picker open.
    if (!own || colour < 0 || colour >= ProfileRules::kColourCount) return;
    own->SetNickNameColor(colour);
    PlaySound(Sound::Button_ok);
    Hide(false);
}

// BadgesView

void BadgesView::CheckOpenPanel() {
    // The 14 pooled cells have to cover kListedBadges; TakeCell would log an error for each entry
    // beyond them.
    OpenList(ProfileRules::kBadgesTitle, HeaderAlign::Center, false, 14, ProfileRules::kListedBadges);
}

void BadgesView::CheckClosePanel() {
    ReturnCells();
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
}

void BadgesView::ConstructCell(GameObject& cell, int index) {
    auto* catalogue = DefinitionsController::Instance();
    // The index is cast straight to a badge value, so the list shows the values from 0 to
    // kListedBadges - 1. No click handler is added here, unlike in the other two pickers.
    const auto record =
        catalogue ? catalogue->badges.GetValue(static_cast<Badges>(index)) : BadgesData::Placeholder();
    cell.setName("BadgeCell" + std::to_string(index));
    if (auto* image = Part<ui::Image>(cell, "BadgeImage"))
        if (auto sprite = Pictures(world()).BadgeSprite(index)) image->sprite = sprite;
    if (auto* text = Part<ui::Label>(cell, "BadgeName")) text->setText(record.Name);
}
