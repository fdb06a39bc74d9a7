/*
 * Runs three popups: a feedback form, a support form and a rate prompt. Each binds its buttons in
 * Awake and unbinds them in OnDestroy. Both forms follow one path: check the input, raise the
 * sending flag, gather player and device data from the hub, and pass the fields to the world's
 * shared ReportSender, whose answer ends in Sent. The rate prompt is marked due by OnMenuWake,
 * opened later by the chain through StartIfDue, and hands control back to the chain when it
 * closes. Hub services may be absent, so lookups are tested for null before use.
 */
#include "menus/forms/FormViews.h"

#include <optional>
#include <utility>

#include "framework/hub/IPlayerRecords.h"
#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/OutsidePage.h"
#include "framework/panels/UpdateGameView.h"
#include "framework/panels/VNBackButton.h"
#include "framework/panels/VNMessages.h"
#include "framework/sceneflow/TrucoScene.h"
#include "framework/services/VNAuth.h"
#include "framework/services/VNDataBase.h"
#include "framework/sound/VNSound.h"
#include "menus/EmailPattern.h"
#include "menus/MenuParts.h"
#include "menus/forms/FormTexts.h"
#include "menus/forms/ReportSender.h"
#include "menus/forms/Reports.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Label.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/MenuChain.h"

using platform::engine::Log;
using platform::engine::Ref;
namespace T = FormTexts;

using MenuParts::PlaySound;

namespace {

// The hub component can exist without its account service, so both pointers are tested; callers
// must expect null.
platform::backend::AuthUserPtr CurrentUser() {
    auto* auth = VNTools::Auth();
    return auth && auth->auth ? auth->auth->CurrentUser() : nullptr;
}

MessageView* Messages() {
    auto* messages = VNTools::Messages();
    return messages ? messages->panel.Get() : nullptr;
}

// Without a message panel nothing is displayed and the send still goes ahead.
void Waiting(std::string_view header, std::string_view text) {
    if (auto* panel = Messages()) panel->ShowMessage(std::string(header), std::string(text), true);
}

void Result(std::string_view header, std::string_view text) {
    if (auto* panel = Messages()) panel->ShowResult(std::string(header), std::string(text));
}

std::string SceneName(platform::engine::World& world) {
    return world.scenes().activeScene().name;
}

}  // namespace

// --- Feedback form -------------------------------------------------------------------------------

void SendMailView::Awake() {
    Init();
    // The handler captures a raw this, so its token is kept for OnDestroy to remove it before the
    // view is gone.
    if (auto* b = _SendButton.Get()) sendToken_ = b->onClick.Add([this] { SendButton(); });
    if (auto* input = textInput.Get())
        editToken_ = input->onEndEdit.Add([this](const std::string&) {
            OnFinishEdit();
            PlaySound(Sound::Type_text);
        });
}

void SendMailView::OnDestroy() {
    if (auto* b = _SendButton.Get()) b->onClick.Remove(sendToken_);
    if (auto* input = textInput.Get()) input->onEndEdit.Remove(editToken_);
    BaseView::OnDestroy();
}

// Swaps the hint between the refusal and the contact note. A missing input field counts as empty.
// It also runs from SendButton, where no edit has just ended.
void SendMailView::OnFinishEdit() {
    auto* input = textInput.Get();
    const bool empty = !input || input->text().empty();
    if (auto* hint = warningText.Get())
        hint->setText(std::string(empty ? T::kCannotBeEmpty : T::kWeWillBeInTouch));
}

// The empty check comes before the sending check, so an empty press gets its deny sound and hint
// even while a report is running.
void SendMailView::SendButton() {
    PlaySound(Sound::Button_click_in);
    auto* input = textInput.Get();
    if (!input || input->text().empty()) {
        PlaySound(Sound::Button_deny);
        OnFinishEdit();
        return;
    }
    if (sending) return;
    SendMessage();
}

// The flag goes up first because Sent, which lowers it, can run before this method returns when
// the sender refuses to start. Missing profile or account data leaves its fields at their defaults
// and does not stop the report.
void SendMailView::SendMessage() {
    sending = true;
    Waiting(T::kContact, T::kSendingMessage);
    Reports::FeedbackInfo info;
    if (auto* profile = VNTools::Profile(); profile && profile->User()) info.nick = profile->User()->NickName;
    info.message = textInput.Get() ? textInput.Get()->text() : std::string();
    if (auto user = CurrentUser()) {
        info.email = user->Email();
        info.accountId = user->Uid();
    }
    info.sceneName = SceneName(world());
    info.deviceModel = Reports::DeviceModel();
    Waiting(T::kFeedback, T::kSendingMessage);
    // The answer may arrive after the view is destroyed; the Ref then gives null and the answer is
    // dropped.
    Ref<SendMailView> self(this);
    const bool started = world().Service<ReportSender>().Send(
        Reports::FeedbackFields(info), [self](const platform::http::HttpResponse& response) {
            if (auto* view = self.Get())
                view->Sent(response.ok(), response.ok() ? response.body : response.error);
        });
    // One sender serves both forms, so a running support report can make this one be refused.
    // Calling Sent here lowers the flag again, or the button would stay dead. The reason goes to
    // the log, while the player reads the general failure text.
    if (!started) Sent(false, "another report is being sent");
}

// Success hides the form, which in turn closes the rate prompt through CheckClosePanel. Failure
// leaves the form open with its text for another try. The input is not cleared in either case.
void SendMailView::Sent(bool ok, const std::string& detail) {
    if (ok) {
        Log::Info("Feedback sent: {}", detail);
        Result(T::kFeedback, T::kFeedbackSuccess);
        PlaySound(Sound::Button_ok);
        Hide(false);
    } else {
        Log::Warning("Feedback not sent: {}", detail);
        Result(T::kFeedback, T::kFeedbackFailed);
        PlaySound(Sound::Button_deny);
    }
    sending = false;
}

// Hiding the prompt from here runs its own CheckClosePanel, which lets a waiting menu chain go on.
void SendMailView::CheckClosePanel() {
    if (auto* back = VNTools::BackButton()) back->BlockReturn(false);
    if (auto* rate = rateGameView.Get()) rate->CloseRateGame();
}

// --- Support form --------------------------------------------------------------------------------

void SupportView::Awake() {
    Init();
    if (auto* input = _emailInput.Get())
        edits_.emplace_back(_emailInput, input->onEndEdit.Add([this](const std::string&) { CheckEmail(); }));
    // The address field is bound twice, once for its check and once for the typing sound, so with
    // both fields present edits_ ends up with three entries.
    for (auto& field : {_emailInput, _MessageInput})
        if (auto* input = field.Get())
            edits_.emplace_back(
                field, input->onValueChanged.Add([](const std::string&) { PlaySound(Sound::Type_text); }));
    if (auto* b = _SendMsgButton.Get()) sendToken_ = b->onClick.Add([this] { SendButton(); });
}

void SupportView::OnDestroy() {
    for (auto& [field, token] : edits_) {
        if (auto* input = field.Get()) {
            input->onEndEdit.Remove(token);
            input->onValueChanged.Remove(token);
        }
    }
    edits_.clear();
    if (auto* b = _SendMsgButton.Get()) b->onClick.Remove(sendToken_);
    BaseView::OnDestroy();
}

// Ends with the address locked for an e-mail account and editable for anyone else, whose earlier
// text is left alone. The address is set without notifying, which keeps the typing sound quiet, so
// the colours are refreshed by the explicit CheckEmail.
void SupportView::CheckOpenPanel() {
    auto* input = _emailInput.Get();
    if (!input) return;
    input->setInteractable(true);
    auto user = CurrentUser();
    const bool emailAccount = user && !user->IsAnonymous();
    if (emailAccount) input->SetTextWithoutNotify(user->Email());
    input->setInteractable(!emailAccount);
    CheckEmail();
}

// Only paints; EmailIsValid decides whether a send is allowed. The result is 0 or 1 because it
// indexes the two-entry colour arrays. A missing field counts as invalid.
void SupportView::CheckEmail() {
    auto* input = _emailInput.Get();
    const int valid = input && EmailPattern::Matches(input->text()) ? 1 : 0;
    if (auto* box = input ? input->gameObject().GetComponent<platform::ui::Image>() : nullptr)
        box->color = _InputImages[valid];
    if (auto* icon = _EmailIcon.Get()) icon->color = _EmailImages[valid];
}

// Outside the login scene a signed-in e-mail account passes whatever the address is. In the login
// scene the pattern decides even then: "nada" passes in the menu with such an account and fails at
// login.
bool SupportView::EmailIsValid(const std::string& address) const {
    const bool login = world().scenes().activeScene().index == static_cast<int>(TrucoScene::LOGIN);
    auto user = CurrentUser();
    if (!login && user && !user->IsAnonymous()) return true;
    return EmailPattern::Matches(address);
}

// Called by SendButton for a refused press, not by the field's event. Emptiness is tested before
// the pattern: "" gives kTextEmpty and "ana@" gives kInvalidEmail.
void SupportView::OnEndEdit() {
    const std::string address = _emailInput.Get() ? _emailInput.Get()->text() : std::string();
    if (address.empty())
        auxText = T::kTextEmpty;
    else if (!EmailIsValid(address))
        auxText = T::kInvalidEmail;
    VNMessages::ShowToast(auxText);
}

void SupportView::SendButton() {
    const std::string address = _emailInput.Get() ? _emailInput.Get()->text() : std::string();
    const bool emptyMessage = !_MessageInput.Get() || _MessageInput.Get()->text().empty();
    if (emptyMessage || !EmailIsValid(address)) {
        OnEndEdit();
        return;
    }
    // Tested after validation, so a refused press still shows its toast while a report is running.
    if (sending) return;
    sending = true;
    Waiting(T::kAttention, T::kSupportSending);
    SendEmailBox();
}

// Sends the address in the field, not the account's. The caller must have validated the input and
// raised sending.
void SupportView::SendEmailBox() {
    Reports::SupportInfo info;
    info.message = _MessageInput.Get() ? _MessageInput.Get()->text() : std::string();
    info.email = _emailInput.Get() ? _emailInput.Get()->text() : std::string();
    if (auto user = CurrentUser()) info.accountId = user->Uid();
    if (auto* auth = VNTools::Auth()) info.name = auth->gameObject().name();
    info.deviceModel = Reports::DeviceModel();
    Ref<SupportView> self(this);
    const bool started = world().Service<ReportSender>().Send(
        Reports::SupportFields(info), [self](const platform::http::HttpResponse& response) {
            if (auto* view = self.Get())
                view->Sent(response.ok(), response.ok() ? response.body : response.error);
        });
    if (!started) Sent(false, "another report is being sent");
}

// The flag drops on both outcomes, so a new press can send again; on failure the form also stays
// open.
void SupportView::Sent(bool ok, const std::string& detail) {
    sending = false;
    if (ok) {
        Result(T::kAttention, T::kSupportSuccess);
        Hide(false);
        PlaySound(Sound::Button_ok);
    } else {
        Log::Warning("Support message not sent: {}", detail);
        Result(T::kAttention, T::kSupportError);
    }
}

// --- Rate prompt ---------------------------------------------------------------------------------

void RateGameView::Awake() {
    // The closing button is not bound here; only the two buttons with an action of their own are.
    Init();
    if (auto* b = _RateButton.Get()) clicks_.emplace_back(_RateButton, b->onClick.Add([this] { Rate(); }));
    if (auto* b = _OpinionButton.Get())
        clicks_.emplace_back(_OpinionButton, b->onClick.Add([this] { OpenFeedback(); }));
}

void RateGameView::OnDestroy() {
    MenuParts::Unbind(clicks_);
    // Leaves the chain so that it cannot call a destroyed step.
    if (auto* chain = menuChain.Get()) chain->Remove(*this);
    BaseView::OnDestroy();
}

// Every call counts and saves a launch, even when the answer is no, so call it once per offer. The
// new count is compared: a stored 4 becomes 5 and passes, a stored 5 becomes 6 and fails.
bool RateGameView::CanRateGame() {
    auto& prefs = world().prefs();
    launchCount = prefs.GetInt(kLaunchKey) + 1;
    prefs.SetInt(kLaunchKey, launchCount);
    prefs.Save();
    auto* records = VNTools::Get<IPlayerRecords>();
    auto* db = VNTools::Db();
    const bool pending = records && records->TrophyPointsToReceive() > 0;
    return pending && !(db && db->hasRated) && launchCount < kMaxLaunches;
}

void RateGameView::OnMenuWake(std::int32_t pointsToReceive) {
    auto* db = VNTools::Db();
    // CanRateGame stands last so that short-circuiting keeps a wake without points, or after the
    // prompt has opened, from using up a launch.
    callRateGame = pointsToReceive > 0 && !(db && db->hasRated) && CanRateGame();
}

// Returning true makes the chain wait for this prompt. The chain is stored before Show because
// closing needs it, and the due flag is cleared so that the next pass skips this step.
bool RateGameView::StartIfDue(IMenuController& chain) {
    if (!callRateGame) return false;
    callRateGame = false;
    chain_ = &chain;
    Show();
    return true;
}

void RateGameView::CheckOpenPanel() {
    // Set on opening, so the prompt is not offered again in this run even if the player declines.
    if (auto* db = VNTools::Db()) db->hasRated = true;
}

void RateGameView::CheckClosePanel() {
    // The pointer is cleared before the call because CheckPoints can come back into StartIfDue and
    // store it anew. When no chain opened the prompt, closing does nothing more.
    if (auto* chain = std::exchange(chain_, nullptr)) chain->CheckPoints();
}

void RateGameView::CloseRateGame() {
    // The feedback form can close while the prompt is not open; the guard makes that a no-op.
    if (shown()) Hide(false);
}

void RateGameView::Rate() {
    PlaySound(Sound::Button_click_in);
    OpenOutsidePage(world(), world().prefs().GetString(UpdateGameView::kStoreUrlKey));
    Hide(false);
}

void RateGameView::OpenFeedback() {
    // The prompt stays open underneath, still holding the chain, until the form's closing hides
    // it.
    if (auto* form = sendMailView.Get()) form->Show();
}
