/*
 * Shows a player's profile and the balloon that leads to it. A tap reaches ProfileEntry, which
 * opens the balloon or the profile; the balloon's click goes on to AvatarView::OpenPanel. That
 * takes the signed-in player's live record, a record handed in, or one read from the database,
 * copies it into the view's user member and lets LoadData fill the screen from it. The isYourData
 * flag, set first, decides which buttons work and whether later refreshes read the live record
 * again.
 */
#include "menus/profile/ProfileViews.h"

#include "framework/hub/VNTools.h"
#include "framework/panels/VNMessages.h"
#include "framework/services/VNDataBase.h"
#include "framework/widgets/SliderVN.h"
#include "menus/MenuParts.h"
#include "menus/NickNameView.h"
#include "menus/PerfilHeaderView.h"
#include "menus/profile/ProfileParts.h"
#include "menus/profile/ProfileRules.h"
#include "platform/backend/Backend.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/catalogue/VNPlayerExperience.h"
#include "playerdata/signin/PlayerNodeReader.h"
#include "progression/menu/IMainTopView.h"
#include "table/seats/NickText.h"
#include "table/seats/SeatCatalogue.h"

namespace ui = platform::ui;
using MenuParts::CurrentUser;
using MenuParts::SetActive;
using MenuParts::SetText;
using platform::engine::GameObject;
using ProfileParts::Pictures;
using ProfileParts::ShowMessage;

// An absent stops function or an empty list of colours clears the gradient, so a label reused for
// another nick does not keep the old one. Only the first and last colours are used; with one stop
// they are the same.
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
    // Keeps each button with its connection id so that OnDestroy can unbind it: the handlers
    // capture this. A button that was not set is skipped.
    auto wire = [this](const platform::engine::Ref<ui::Button>& ref, std::function<void()> fn) {
        if (auto* b = ref.Get()) clicks_.emplace_back(ref, b->onClick.Add(std::move(fn)));
    };
    wire(_ChangeNameButton, [this] { OnClickName(); });
    // Ownership is checked at the click, not when binding, because the same panel serves different
    // players in turn.
    wire(_AvatarButton, [this] {
        if (auto* frames = framesView.Get(); frames && isYourData) frames->Show();
    });
    wire(_ChangeNameColorButton, [this] {
        if (auto* colours = gradientNamesView.Get(); colours && isYourData) colours->Show();
    });
    // Unlike the avatar and colour pickers, the badges open on anyone's profile.
    wire(_BadgesButton, [this] {
        if (auto* badges = badgesView.Get()) badges->Show();
    });
}

void AvatarView::OnDestroy() {
    MenuParts::Unbind(clicks_);
    BaseView::OnDestroy();
}

// Tries three sources in order: the signed-in player's own record, the record passed in, then a
// database read. Only the last one finishes after this call returns.
void AvatarView::OpenPanel(const std::string& accountUid, const User* record) {
    auto* own = CurrentUser();
    isYourData = own && !accountUid.empty() && accountUid == own->AccountUid;
    if (isYourData) {
        // The live record: the pickers and the rename change it while the panel is open.
        user = *own;
        LoadData();
        return;
    }
    if (record) {
        user = *record;
        // Only records of other players are sanitised, here and after a database read.
        ProfileRules::Sanitise(user, DefinitionsController::Instance());
        LoadData();
        return;
    }
    // One read at a time: a request that arrives during a read is dropped, not queued.
    if (loading_) return;
    StartRoutine(LoadPlayerData(accountUid));
}

// Takes the id by value, since the coroutine goes on after the caller's string may be gone. The
// panel is filled only at the very end, so a refused, failed or empty read leaves the displayed
// data as it was.
platform::engine::Routine AvatarView::LoadPlayerData(std::string accountUid) {
    // The id names one node: an id with path signs would read elsewhere.
    if (!ProfileRules::IsAccountId(accountUid)) {
        platform::engine::Log::Warning("profile: refused to read the player '{}'", accountUid);
        ShowMessage(ProfileRules::kAttention, ProfileRules::kLoadError);
        co_return;
    }
    loading_ = true;
    auto* db = VNTools::Get<VNDataBase>();
    // Without the database service the root falls back to "Players", so the path becomes
    // Players/<id>/User.
    const std::string root = db ? db->BackendRootUsersKey : std::string("Players");
    read_ = platform::backend::Backend::Of(world()).database().Child(root + "/" + accountUid + "/User").Get();
    // The read is kept in a member so that this condition can poll it from frame to frame.
    co_await platform::engine::WaitUntil{[this] { return read_.IsDone(); }};
    // Cleared before the result is examined, so that each exit below leaves the view ready for
    // another request.
    loading_ = false;
    const auto task = std::move(read_);
    read_ = {};
    if (!task.IsCompleted()) {
        ShowMessage(ProfileRules::kAttention, ProfileRules::kLoadError);
        co_return;
    }
    const auto& snapshot = task.Result();
    // A read that succeeds but finds no node means an unknown player, which gets a toast instead
    // of the error message.
    if (!snapshot.Exists()) {
        VNMessages::ShowToast(ProfileRules::kNotFound);
        co_return;
    }
    user = PlayerNodeReader::CreateUserDataNoPath(snapshot);
    // A node may lack its own id; the one it was requested by takes its place.
    if (user.AccountUid.empty()) user.AccountUid = accountUid;
    ProfileRules::Sanitise(user, DefinitionsController::Instance());
    LoadData();
}

// Fills the screen from the user member, which must already be set, as must isYourData: the name,
// picture and buttons depend on it.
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
    // The tag comes from a record too, so it goes through the same text treatment as a nick.
    SetText(_tagText, Varnel::Games::NickText::Shown(user.NumberID));
    UpdateNickname();
    UpdateProfile();
}

// Also runs on its own after a rename, so for the player's own profile it first copies the nick
// and colour from the live record.
void AvatarView::UpdateNickname() {
    if (isYourData)
        if (auto* own = CurrentUser()) {
            user.NickName = own->NickName;
            user.NickColorID = own->NickColorID;
        }
    if (auto* name = _nameText.Get())
        DrawNick(*name, user.NickName, user.NickColorID, user.PremiumTier == 1, gradientStops);
}

void AvatarView::UpdateProfile() {
    // The avatar picker changes the live record, not this copy, so the id is fetched again.
    if (isYourData)
        if (auto* own = CurrentUser()) user.AvatarID = own->AvatarID;
    if (auto* image = _avatarImage.Get())
        if (auto sprite = Pictures(world()).AvatarSprite(static_cast<int>(user.AvatarID)))
            image->sprite = sprite;
    auto* own = CurrentUser();
    SetActive(_facebookImage, own && static_cast<int>(own->AvatarID) == ProfileRules::kSocialAvatar);
}

// For group 0 the step is hidden but the name is still written; without a catalogue the name is
// blank.
void AvatarView::UpdateBadgeImage() {
    const auto badge = ProfileRules::BadgeOf(user.TrophyRoadData.Points, DefinitionsController::Instance());
    if (auto* image = _BadgeImage.Get())
        if (auto sprite = Pictures(world()).BadgeSprite(badge.group)) image->sprite = sprite;
    SetText(_BadgeLevelText, badge.roman);
    SetActive(_BadgeLevelObj, badge.group > 0);
    SetText(_RankingName, badge.name);
}

void AvatarView::CheckButtons() {
    // On another player's profile the picture stays visible but cannot be pressed, whereas the
    // rename and colour buttons disappear.
    if (auto* avatar = _AvatarButton.Get()) avatar->setInteractable(isYourData);
    if (auto* colour = _ChangeNameColorButton.Get()) colour->gameObject().SetActive(isYourData);
    if (auto* name = _ChangeNameButton.Get()) name->gameObject().SetActive(isYourData);
    for (auto& image : SettingsImages) SetActive(image, isYourData);
    SetActive(ReportImage, !isYourData);
}

void AvatarView::OnClickName() {
    if (!isYourData) return;
    if (auto* rename = _ChangeNameView.Get()) {
        // Lets the rename view redraw the nick on the panel that is still open.
        rename->updateNickname = [this] { UpdateNickname(); };
        rename->Show();
    }
}

// The isOpened flag pairs the calls: the top bar gets one ShowPanel per opening and one HidePanel
// per closing, even if a check runs twice.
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
    // The nick, colour or avatar may have changed while the panel was open, so the header is
    // refreshed on closing.
    if (auto* header = perfilHeaderView.Get()) header->UpdatePerfil();
}

// ---- the balloon and the hub entry

void GenericBalloonView::Start() {
    if (auto* button = _AvatarButtonClick.Get()) click_ = button->onClick.Add([this] { Click(); });
}

void GenericBalloonView::OnDestroy() {
    // Removes the handler only if Start added one and the button still exists.
    if (auto* button = _AvatarButtonClick.Get(); button && click_) button->onClick.Remove(click_);
    click_ = 0;
}

void GenericBalloonView::OpenBalloon(const std::string& uid, GameObject& rect) {
    // The id and the row are remembered: Click needs the first, and ProfileEntry compares both to
    // recognise a second tap.
    accountUid = uid;
    rectPos = &rect;
    auto& self = gameObject();
    self.SetParent(&rect);
    if (auto* r = self.GetComponent<ui::RectTransform>()) {
        // Position and scale are relative to the parent, so both are reset after the move to the
        // new row.
        r->setAnchoredPosition({0, 0});
        self.transform().setLocalScale({1, 1, 1});
    }
    self.SetActive(true);
}

void GenericBalloonView::Close() {
    gameObject().SetActive(false);
    // Goes back to its home so that the balloon does not share the fate of a list row that is
    // removed.
    if (auto* parent = home.Get()) gameObject().SetParent(parent);
}

void GenericBalloonView::Click() {
    // Closing keeps accountUid, so it can still be read below.
    Close();
    auto* own = CurrentUser();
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
    auto* own = CurrentUser();
    // The player's own row opens no balloon, and one left open on another row is closed as well.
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
    // Also covers a tap on a different row while the balloon is open: it simply moves there.
    b->OpenBalloon(uid, anchor);
}

// No record is passed, so OpenPanel uses the live one for the player's own id and reads the
// database for others.
void ProfileEntry::OpenProfile(const std::string& uid) {
    if (auto* avatar = avatarView.Get()) avatar->OpenPanel(uid, nullptr);
}
