/*
 * Runs the trophy road screen: it fills the list of tiers, shows a chosen tier's picture and name,
 * places the score marker and collects rewards. Opening loads or reloads the list, which calls
 * SetCell for the cells it shows. CollectTier passes a tier to the reward service, opens the
 * rewards panel, and then refreshes the list and the header. Progress is read from the profile
 * each time it is needed, so the view keeps no copy of it.
 */
#include "progression/trophyroad/TrophyRoadView.h"

#include <algorithm>

#include "framework/hub/VNTools.h"
#include "framework/panels/MessageView.h"
#include "framework/panels/VNMessages.h"
#include "framework/sound/VNSound.h"
#include "platform/assets/Loader.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/RectTransform.h"
#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/catalogue/VNDefinitions.h"
#include "playerdata/records/User.h"
#include "playerdata/records/VNProfileController.h"
#include "progression/menu/IItemInfo.h"
#include "progression/menu/IMainTopView.h"
#include "progression/menu/IPlayersView.h"
#include "progression/rewards/IRewardsPanel.h"
#include "progression/rewards/RewardService.h"
#include "progression/rewards/VNRewards.h"
#include "progression/trophyroad/TrophyCellLayout.h"
#include "progression/trophyroad/TrophyHeaderView.h"
#include "progression/trophyroad/TrophyRoadCollect.h"

using namespace TrophyRoadRules;

namespace {
// Without a profile or a user this gives a default TrophyProgress, so callers need no null check.
TrophyProgress Progress() {
    auto* profile = VNTools::Profile();
    auto* user = profile ? profile->User() : nullptr;
    return user ? TrophyProgress::Read(user->TrophyRoadData) : TrophyProgress{};
}
}  // namespace

void TrophyRoadView::Awake() {
    Init();
    if (auto* button = btnShowInfoItem.Get()) infoToken_ = button->onClick.Add([this] { OpenInfo(); });
}

// Unsubscribes first, since the handler captures this view and the button could otherwise call it
// after it is gone.
void TrophyRoadView::OnDestroy() {
    if (auto* button = btnShowInfoItem.Get()) button->onClick.Remove(infoToken_);
    BaseView::OnDestroy();
}

// Prefers the definitions controller and falls back to the reward service's catalogue. It is null
// when neither exists, so callers must check.
const Catalogue* TrophyRoadView::Definitions() {
    if (auto* definitions = DefinitionsController::Instance()) return definitions;
    auto* rewards = VNRewards::Service();
    return rewards ? &rewards->catalogue() : nullptr;
}

// Tries path, then fallback. With neither loaded the image turns clear, because an image without a
// sprite would show as a plain block. Passing a loader lets a caller reuse one over many pictures;
// otherwise a temporary one serves this call.
void TrophyRoadView::SetPicture(platform::ui::Image* image, const std::string& path,
                                const std::string& fallback, platform::assets::SpriteLoader* loader) {
    if (!image) return;
    platform::assets::SpriteLoader once;
    auto& sprites = loader ? *loader : once;
    image->sprite = path.empty() ? nullptr : sprites.Load(path);
    if (!image->sprite && !fallback.empty()) image->sprite = sprites.Load(fallback);
    image->color = image->sprite ? platform::engine::Color::White() : platform::engine::Color::Clear();
}

bool TrophyRoadView::GetTrophyRanking(int tier) {
    int band = -1;
    return BandStart(tier, band);
}

// The first opening initializes the list with this view as its data source, and later ones reload
// it. Scrolling comes after either, when the list has its items.
void TrophyRoadView::CheckOpenPanel() {
    panelOpened = true;
    if (auto* top = VNTools::Get<IMainTopView>()) top->ShowPanel(TitleHeader, headerAlign, showCurrencies);
    if (auto* object = mainVisual.Get()) object->gameObject().SetActive(true);
    if (auto* list = scrollData.Get()) {
        if (!dataLoaded)
            list->Initialize(*this);
        else
            list->ReloadData();
        list->ScrollToIndex(GetCurrentLevelIndex());
    }
    dataLoaded = true;
    SetMainVisual(1);
    if (auto* text = scoreText.Get()) text->setText(std::to_string(Progress().Points));
}

void TrophyRoadView::CheckClosePanel() {
    panelOpened = false;
    if (auto* object = mainVisual.Get()) object->gameObject().SetActive(false);
    if (auto* players = VNTools::Get<IPlayersView>()) players->CheckUnlockableRadivuriri();
    if (auto* top = VNTools::Get<IMainTopView>()) top->HidePanel(true);
    if (auto* h = header.Get()) h->UpdateButtonData("");
}

// The list opens on the next reward due, a little above it.
int TrophyRoadView::GetCurrentLevelIndex() {
    // With RewardTier 8 the next due is 9 and the list opens at 8. The min keeps a finished road
    // inside the list, and the max turns a negative result into 0.
    return std::max(0, std::min(Progress().RewardTier + 1, countTrophy - 1) - 1);
}

void TrophyRoadView::SetCell(platform::ui::ICell& cell, int index) {
    if (auto* layout = dynamic_cast<TrophyCellLayout*>(&cell)) {
        layout->roadView = this;
        layout->ConfigureCell(index);
    }
}

// The clamped tier is stored before the catalogue check, so OpenInfo has a valid index even when
// no picture can be shown.
void TrophyRoadView::SetMainVisual(int cell) {
    OpenVisualCell = std::clamp(cell, 0, countTrophy - 1);
    auto def = GetTrophyRoadData(OpenVisualCell);
    auto* catalogue = TrophyRoadView::Definitions();
    if (!catalogue) return;
    SetPicture(mainVisual.Get(), ItemPicture(*catalogue, def), ItemIcon(def.item));
    if (auto* text = mainVisualName.Get()) text->setText(ItemName(*catalogue, def));
}

void TrophyRoadView::OpenInfo() {
    auto def = GetTrophyRoadData(OpenVisualCell);
    // An idItem below 100 is also passed as the third argument, otherwise 0 is: 12 gives 12, and
    // 150 gives 0.
    if (auto* info = VNTools::Get<IItemInfo>())
        info->ShowItem(def.item, def.idItem, def.idItem < 100 ? def.idItem : 0, def.amount);
}

// Called with a cell's tier and its anchor. The marker becomes a child of the cell holding the
// score, so it moves with that cell when the list reuses it. A cell ten tiers away from the holder
// hides it: with the score at 15, that is tier 5 or 25.
void TrophyRoadView::SetScoreRect(int cell, platform::engine::GameObject* anchor) {
    auto* marker = scoreView.Get();
    if (!marker) return;
    if (HoldsScore(Progress().Points, cell) && anchor) {
        cellScore = cell;
        marker->SetParent(anchor);
        if (auto* rt = marker->GetComponent<platform::ui::RectTransform>()) {
            rt->setAnchoredPosition({0, 0});
            marker->transform().setLocalScale({1, 1, 1});
        }
        marker->SetActive(true);
    } else if (cellScore >= 0 && (cell == cellScore - 10 || cell == cellScore + 10)) {
        marker->SetActive(false);
    }
}

void TrophyRoadView::ShowOutOfOrder() {
    auto* messages = VNTools::Messages();
    if (auto* panel = messages ? messages->panel.Get() : nullptr)
        panel->ShowResult(TrophyRoadTexts::kWarningHeader, TrophyRoadTexts::kCollectInOrder);
}

// Returns false, with nothing shown, when the service is absent or the collection is refused. The
// condition goes on to TrophyRoadCollect unchanged.
bool TrophyRoadView::CollectTier(int tier, int param, CollectHandler condition) {
    auto* rewards = VNRewards::Service();
    if (!rewards) {
        platform::engine::Log::Error("trophy road: no reward service; tier {} not collected", tier);
        return false;
    }
    auto* sound = VNTools::Sound();
    if (!TrophyRoadCollect::Collect(*rewards, tier, param, condition)) return false;
    if (sound) sound->Play(Sound::Button_click_in);
    if (auto* panel = VNTools::Get<IRewardsPanel>()) {
        // A tier that pays a box offers to double the box's coins by a video.
        const auto key = TrophyRoadCollect::SourceKey(tier);
        // Boxes are matched by the tier's source key, so a box left in the list by another source
        // brings no doubling offer.
        const auto boxes = rewards->listBox();
        if (std::any_of(boxes.begin(), boxes.end(), [&](const ItensToAdd& box) { return box.source == key; }))
            panel->OfferDoubling();
        panel->OnOpen(TitleHeader, showCurrencies, headerAlign, true);
    } else
        rewards->ClearRewards();
    // Reloaded after the payment, so the cells show the new RewardTier: the paid one as collected,
    // the next as due.
    if (auto* list = scrollData.Get()) list->ReloadData();
    if (auto* h = header.Get()) h->UpdateButtonData("");
    return true;
}

// Lets the header follow a cell's change: it drops the golden look when the progress allows it and
// updates the next reward in either case.
void TrophyRoadView::CellRefreshed() {
    if (auto* h = header.Get()) {
        if (HeaderBackToNormal(Progress())) h->UpdateTrophyRoadNormal();
        h->UpdateNextReward();
    }
}
