#include "menus/profile/ProfileViews.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/popup/AlarmView.h"
#include "framework/services/VNDataBase.h"
#include "framework/sound/VNSound.h"
#include "framework/widgets/PanelMaterialView.h"
#include "framework/widgets/SliderVN.h"
#include "menus/NickNameView.h"
#include "menus/PerfilHeaderView.h"
#include "menus/profile/ProfileRules.h"
#include "platform/backend/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/World.h"
#include "platform/render/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/catalogue/VNPlayerExperience.h"
#include "playerdata/records/VNProfileController.h"
#include "playerdata/signin/PlayerNodeReader.h"
#include "progression/menu/IMainTopView.h"
#include "table/seats/NickText.h"
#include "table/seats/SeatCatalogue.h"

namespace ui = platform::ui;
using platform::engine::GameObject;
using platform::engine::Vector2;

namespace {

User* OwnUser() {
    auto* profile = VNTools::Profile();
    return profile ? profile->User() : nullptr;
}

void Play(Sound sound) {
    if (auto* s = VNTools::Sound()) s->Play(sound);
}

void ShowMessage(const std::string& header, const std::string& text) {
    auto* messages = VNTools::Messages();
    if (auto* panel = messages ? messages->panel.Get() : nullptr) panel->ShowResult(header, text);
}

void SetText(const platform::engine::Ref<ui::Label>& label, const std::string& text) {
    if (auto* l = label.Get()) l->setText(text);
}

void SetShown(const platform::engine::Ref<GameObject>& object, bool shown) {
    if (auto* o = object.Get()) o->SetActive(shown);
}

Varnel::Games::ISeatCatalogue& Pictures(platform::engine::World& world) {
    return Varnel::Games::SeatCatalogue::Of(world);
}

}  // namespace

void DrawNick(ui::Label& label, const std::string& nick, int colourId, bool premium, const NickStops& stops) {
    // Any player's nick: shown as typed, never as markup.
    label.setText(Varnel::Games::NickText::Shown(nick));
    const auto colours = stops ? stops(colourId, premium) : std::vector<platform::engine::Color>{};
    label.setGradient(colours.empty()
                          ? platform::render::TextGradient{}
                          : platform::render::TextGradient::Horizontal(colours.front(), colours.back()));
}

// ---- AvatarView

void AvatarView::Awake() {
    Init();
    user = User();
    auto wire = [this](const platform::engine::Ref<ui::Button>& ref, std::function<void()> fn) {
        if (auto* b = ref.Get()) clicks_.emplace_back(ref, b->onClick.Add(std::move(fn)));
    };
    wire(_ChangeNameButton, [this] { OnClickName(); });
    wire(_AvatarButton, [this] {
        if (auto* frames = framesView.Get(); frames && isYourData) frames->Show();
    });
    wire(_ChangeNameColorButton, [this] {
        if (auto* colours = gradientNamesView.Get(); colours && isYourData) colours->Show();
    });
    wire(_BadgesButton, [this] {
        if (auto* badges = badgesView.Get()) badges->Show();
    });
}

void AvatarView::OnDestroy() {
    for (auto& [ref, token] : clicks_)
        if (auto* b = ref.Get()) b->onClick.Remove(token);
    clicks_.clear();
    BaseView::OnDestroy();
}

void AvatarView::OpenPanel(const std::string& accountUid, const User* record) {
    auto* own = OwnUser();
    isYourData = own && !accountUid.empty() && accountUid == own->AccountUid;
    if (isYourData) {
        // The live record: the pickers and the rename change it while the panel is open.
        user = *own;
        LoadData();
        return;
    }
    if (record) {
        user = *record;
        ProfileRules::Sanitise(user, DefinitionsController::Instance());
        LoadData();
        return;
    }
    if (loading_) return;
    StartRoutine(LoadPlayerData(accountUid));
}

platform::engine::Routine AvatarView::LoadPlayerData(std::string accountUid) {
    // The id names one node: an id with path signs would read elsewhere.
    if (!ProfileRules::IsAccountId(accountUid)) {
        platform::engine::Log::Warning("profile: refused to read the player '{}'", accountUid);
        ShowMessage(ProfileRules::kAttention, ProfileRules::kLoadError);
        co_return;
    }
    loading_ = true;
    auto* db = VNTools::Get<VNDataBase>();
    const std::string root = db ? db->BackendRootUsersKey : std::string("Players");
    read_ = platform::backend::Backend::Of(world()).database().Child(root + "/" + accountUid + "/User").Get();
    co_await platform::engine::WaitUntil{[this] { return read_.IsDone(); }};
    loading_ = false;
    const auto task = std::move(read_);
    read_ = {};
    if (!task.IsCompleted()) {
        ShowMessage(ProfileRules::kAttention, ProfileRules::kLoadError);
        co_return;
    }
    const auto& snapshot = task.Result();
    if (!snapshot.Exists()) {
        VNMessages::ShowToast(ProfileRules::kNotFound);
        co_return;
    }
    user = PlayerNodeReader::CreateUserDataNoPath(snapshot);
    if (user.AccountUid.empty()) user.AccountUid = accountUid;
    ProfileRules::Sanitise(user, DefinitionsController::Instance());
    LoadData();
}

void AvatarView::LoadData() {
    Show();
    LoadData_Level();
    LoadData_Stats();
    LoadData_Player();
    UpdateBadgeImage();
    CheckButtons();
}

void AvatarView::LoadData_Level() {
    const int need = VNPlayerExperience::NextLevelExp(user.Level);
    if (auto* slider = _levelSlider.Get())
        slider->UpdateSlider(static_cast<float>(user.Experience), static_cast<float>(need), 0);
    SetText(_expText, std::to_string(user.Experience) + "/" + std::to_string(need));
    SetText(_levelText, std::to_string(user.Level));
}

void AvatarView::LoadData_Stats() {
    const auto s = ProfileRules::StatsOf(user);
    SetText(_trophyAchievedText, std::to_string(s.trophies));
    SetText(_PlayerTotalFriendlyMatch, std::to_string(s.friendly));
    SetText(_winStreakText, std::to_string(s.streak));
    SetText(_winSoloText, std::to_string(s.solo));
    SetText(_winDuoText, std::to_string(s.duo));
    SetText(_playTotalText, std::to_string(s.played));
    SetText(onlineTime, ProfileRules::GetNiceTime(user.OnlineStats.TimePlayed));
}

void AvatarView::LoadData_Player() {
    SetText(_tagText, Varnel::Games::NickText::Shown(user.NumberID));
    UpdateNickname();
    UpdateProfile();
}

void AvatarView::UpdateNickname() {
    if (isYourData)
        if (auto* own = OwnUser()) {
            user.NickName = own->NickName;
            user.NickColorID = own->NickColorID;
        }
    if (auto* name = _nameText.Get())
        DrawNick(*name, user.NickName, user.NickColorID, user.PremiumTier == 1, gradientStops);
}

void AvatarView::UpdateProfile() {
    if (isYourData)
        if (auto* own = OwnUser()) user.AvatarID = own->AvatarID;
    if (auto* image = _avatarImage.Get())
        if (auto sprite = Pictures(world()).AvatarSprite(static_cast<int>(user.AvatarID)))
            image->sprite = sprite;
    auto* own = OwnUser();
    SetShown(_facebookImage, own && static_cast<int>(own->AvatarID) == ProfileRules::kSocialAvatar);
}

void AvatarView::UpdateBadgeImage() {
    const auto badge = ProfileRules::BadgeOf(user.TrophyRoadData.Points, DefinitionsController::Instance());
    if (auto* image = _BadgeImage.Get())
        if (auto sprite = Pictures(world()).BadgeSprite(badge.group)) image->sprite = sprite;
    SetText(_BadgeLevelText, badge.roman);
    SetShown(_BadgeLevelObj, badge.group > 0);
    SetText(_RankingName, badge.name);
}

void AvatarView::CheckButtons() {
    if (auto* avatar = _AvatarButton.Get()) avatar->setInteractable(isYourData);
    if (auto* colour = _ChangeNameColorButton.Get()) colour->gameObject().SetActive(isYourData);
    if (auto* name = _ChangeNameButton.Get()) name->gameObject().SetActive(isYourData);
    for (auto& image : SettingsImages) SetShown(image, isYourData);
    SetShown(ReportImage, !isYourData);
}

void AvatarView::OnClickName() {
    if (!isYourData) return;
    if (auto* rename = _ChangeNameView.Get()) {
        rename->updateNickname = [this] { UpdateNickname(); };
        rename->Show();
    }
}

void AvatarView::CheckOpenPanel() {
    if (isOpened) return;
    isOpened = true;
    if (auto* top = VNTools::Get<IMainTopView>())
        top->ShowPanel(ProfileRules::kTitle, HeaderAlign::Center, true);
}

void AvatarView::CheckClosePanel() {
    if (!isOpened) return;
    isOpened = false;
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
    if (auto* header = perfilHeaderView.Get()) header->UpdatePerfil();
}

// ---- the pickers

int PickerView::shownCells() const {
    return static_cast<int>(std::count_if(objItens.begin(), objItens.end(), [](const auto& ref) {
        return ref.Get() && ref.Get()->activeSelf();
    }));
}

void PickerView::OpenList(const char* title, HeaderAlign align, bool showCurrencies, int poolSize,
                          int count) {
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(title, align, showCurrencies);
    if (!initialised && makeCell) {
        initialised = true;
        for (int i = 0; i < poolSize; ++i)
            if (auto* cell = makeCell()) {
                cell->SetActive(false);
                pool.emplace_back(cell);
            }
    }
    ReturnCells();
    for (int i = 0; i < count; ++i)
        if (auto* cell = TakeCell(i)) ConstructCell(*cell, i);
}

void PickerView::ReturnCells() {
    for (auto& ref : objItens)
        if (auto* cell = ref.Get()) {
            cell->SetActive(false);
            pool.push_back(ref);
        }
    objItens.clear();
}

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
    if (auto* profile = VNTools::Profile())
        avatarToken_ = profile->OnAvatarImageValueChanged.Add([this] { CheckNewsAvatar(); });
}

void FramesView::OnDisable() {
    if (auto* profile = VNTools::Profile(); profile && avatarToken_)
        profile->OnAvatarImageValueChanged.Remove(avatarToken_);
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
    for (auto* alarm : {_AlarmPerfilView.Get(), _AlarmMenuView.Get()})
        if (alarm) alarm->SetAlarm(fresh);
}

void FramesView::CheckOpenPanel() {
    valEnums.clear();
    if (auto* catalogue = DefinitionsController::Instance())
        valEnums = ProfileRules::ListedAvatars(*catalogue);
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
    cell.setName("FrameCell" + std::to_string(id));
    auto* profile = VNTools::Profile();
    if (auto* image = Part<ui::Image>(cell, "FrameImage"))
        if (auto sprite = Pictures(world()).AvatarSprite(id)) image->sprite = sprite;
    bool fresh = false, owned = false;
    if (profile) {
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
        button->onClick.Clear();
        button->onClick.Add([this, id] { ChooseAvatar(id); });
    }
}

void FramesView::ChooseAvatar(int id) {
    auto* profile = VNTools::Profile();
    auto* own = OwnUser();
    if (!profile || !own) return;
    if (!profile->GetAvatarAvailable(id)) {
        auto* catalogue = DefinitionsController::Instance();
        const auto record = catalogue ? catalogue->avatarImages.GetValue(static_cast<AvatarImages>(id))
                                      : AvatarImagesData::Placeholder();
        ShowMessage(ProfileRules::kAttention, record.Description);
        return;
    }
    for (auto& ref : objItens)
        if (auto* cell = ref.Get(); cell && cell->name() == "FrameCell" + std::to_string(id))
            if (auto* mark = cell->FindChild("FrameNew")) mark->SetActive(false);
    own->SetAvatarID(static_cast<AvatarImages>(id));
    Play(Sound::Button_ok);
    OnClose();
}

// GradientNamesView

void GradientNamesView::CheckOpenPanel() {
    OpenList(ProfileRules::kColoursTitle, HeaderAlign::Left, false, ProfileRules::kColourCount,
             ProfileRules::kColourCount);
}

void GradientNamesView::CheckClosePanel() {
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
    if (auto* avatar = avatarView.Get()) avatar->UpdateNickname();
    ReturnCells();
}

void GradientNamesView::ConstructCell(GameObject& cell, int index) {
    auto* own = OwnUser();
    const bool current = own && own->NickColorID == index;
    cell.setName("ColourCell" + std::to_string(index));
    if (auto* current_mark = cell.FindChild("ColourCurrent")) current_mark->SetActive(current);
    if (auto* name = Part<ui::Label>(cell, "ColourName"))
        DrawNick(*name, own ? own->NickName : std::string(), index, own && own->PremiumTier == 1,
                 gradientStops);
    if (auto* button = cell.GetComponent<ui::Button>()) {
        button->onClick.Clear();
        button->onClick.Add([this, index] { ChooseColour(index); });
    }
}

void GradientNamesView::ChooseColour(int colour) {
    auto* own = OwnUser();
    if (!own || colour < 0 || colour >= ProfileRules::kColourCount) return;
    own->SetNickNameColor(colour);
    Play(Sound::Button_ok);
    Hide(false);
}

// BadgesView

void BadgesView::CheckOpenPanel() {
    OpenList(ProfileRules::kBadgesTitle, HeaderAlign::Center, false, 14, ProfileRules::kListedBadges);
}

void BadgesView::CheckClosePanel() {
    ReturnCells();
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(false);
}

void BadgesView::ConstructCell(GameObject& cell, int index) {
    auto* catalogue = DefinitionsController::Instance();
    const auto record =
        catalogue ? catalogue->badges.GetValue(static_cast<Badges>(index)) : BadgesData::Placeholder();
    cell.setName("BadgeCell" + std::to_string(index));
    if (auto* image = Part<ui::Image>(cell, "BadgeImage"))
        if (auto sprite = Pictures(world()).BadgeSprite(index)) image->sprite = sprite;
    if (auto* text = Part<ui::Label>(cell, "BadgeName")) text->setText(record.Name);
}

// ---- the balloon and the hub entry

void GenericBalloonView::Start() {
    if (auto* button = _AvatarButtonClick.Get()) click_ = button->onClick.Add([this] { Click(); });
}

void GenericBalloonView::OnDestroy() {
    if (auto* button = _AvatarButtonClick.Get(); button && click_) button->onClick.Remove(click_);
    click_ = 0;
}

void GenericBalloonView::OpenBalloon(const std::string& uid, GameObject& rect) {
    accountUid = uid;
    rectPos = &rect;
    auto& self = gameObject();
    self.SetParent(&rect);
    if (auto* r = self.GetComponent<ui::RectTransform>()) {
        r->setAnchoredPosition({0, 0});
        self.transform().setLocalScale({1, 1, 1});
    }
    self.SetActive(true);
}

void GenericBalloonView::Close() {
    gameObject().SetActive(false);
    if (auto* parent = home.Get()) gameObject().SetParent(parent);
}

void GenericBalloonView::Click() {
    Close();
    auto* own = OwnUser();
    if (own && accountUid == own->AccountUid) {
        VNMessages::ShowToast(ProfileRules::kThisIsYou);
        return;
    }
    if (auto* avatar = avatarView.Get()) avatar->OpenPanel(accountUid, nullptr);
}

void ProfileEntry::Awake() {
    VNTools::Register<IProfileView>(this);
}

void ProfileEntry::OnDestroy() {
    VNTools::Unregister<IProfileView>(this);
}

void ProfileEntry::OpenBalloon(const std::string& uid, GameObject& anchor) {
    auto* b = balloon.Get();
    if (!b) return;
    auto* own = OwnUser();
    if (own && uid == own->AccountUid) {
        b->Close();
        VNMessages::ShowToast(ProfileRules::kThisIsYou);
        return;
    }
    // A second tap on the same row closes it.
    if (b->gameObject().activeSelf() && b->rectPos.Get() == &anchor && b->accountUid == uid) {
        b->Close();
        return;
    }
    b->OpenBalloon(uid, anchor);
}

void ProfileEntry::OpenProfile(const std::string& uid) {
    if (auto* avatar = avatarView.Get()) avatar->OpenPanel(uid, nullptr);
}
