/*
 * Answers the player records' questions by turning plain integer ids into enum keys and looking
 * them up in the current holder's services. The holder is fetched again on each lookup, so the
 * adapter keeps no state and follows a change of holder. The two tier questions go straight to
 * VNDefinitions instead.
 */
#include "playerdata/catalogue/CatalogueRecordAdapter.h"

#include "playerdata/catalogue/DefinitionsController.h"
#include "playerdata/catalogue/VNDefinitions.h"

namespace {

template <class Service>
auto ValueOf(Service Catalogue::*service, typename Service::Key key) {
    // The record comes back by value, so the answer stays valid if the holder is destroyed
    // afterwards.
    auto* holder = DefinitionsController::Instance();
    using Record = std::decay_t<decltype(Service().GetValue(key))>;
    return holder ? (holder->*service).GetValue(key) : Record::Placeholder();
}

}  // namespace

AchievementDefinition CatalogueRecordAdapter::GetAchievement(int achievementId) const {
    auto record = ValueOf(&Catalogue::achievementServices, static_cast<AchievementsEnum>(achievementId));
    return {record.Name, record.ToUnlock, record.Image};
}

int CatalogueRecordAdapter::FrontDeckToUnlock(int deckId) const {
    return ValueOf(&Catalogue::frontDeckService, static_cast<FrontCardEnum>(deckId)).ToUnlock;
}

int CatalogueRecordAdapter::BackDeckToUnlock(int deckId) const {
    return ValueOf(&Catalogue::backDeckService, static_cast<BackCardEnum>(deckId)).ToUnlock;
}

int CatalogueRecordAdapter::GameLevelPuzzleToUnlock(int levelId) const {
    return ValueOf(&Catalogue::gameLevel, static_cast<GameLevel>(levelId)).PuzzleToUnlock;
}

int CatalogueRecordAdapter::GetCurrentTier(int points) const {
    return VNDefinitions::GetCurrentTier(points);
}

int CatalogueRecordAdapter::BadgeGroupOfTier(int tier) const {
    return VNDefinitions::BadgeGroupOfTier(tier);
}
