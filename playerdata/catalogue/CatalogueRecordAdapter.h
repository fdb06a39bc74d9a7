#pragma once
#include "playerdata/records/RecordServices.h"

// What the player records ask of the catalogue, answered by the current catalogue holder and the
// definition tables; with no holder awake every answer is the placeholder's.
class CatalogueRecordAdapter : public IRecordCatalogue {
  public:
    AchievementDefinition GetAchievement(int achievementId) const override;
    int FrontDeckToUnlock(int deckId) const override;
    int BackDeckToUnlock(int deckId) const override;
    int GameLevelPuzzleToUnlock(int levelId) const override;
    int GetCurrentTier(int points) const override;
    int BadgeGroupOfTier(int tier) const override;
};
