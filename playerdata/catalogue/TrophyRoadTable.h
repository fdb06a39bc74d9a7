#pragma once
#include <array>

#include "playerdata/catalogue/CatalogueEnums.h"

// One tier of the trophy road; the all-zero row stands for no tier.
struct TrophyRoadDef {
    Itens item = Itens::none;
    int idItem = 0;  // a picture index for coins, a character id for characters, else 0
    int amount = 0;
    int toUnlock = 0;  // trophy points that reach the tier
    bool operator==(const TrophyRoadDef&) const = default;
};

// The 96 tiers of the trophy road: the only trophy-tier table. The trophy road's panel answers
// the same rows.
class TrophyRoadTable {
  public:
    static constexpr int kTiers = 96;

    // The all-zero row for a tier outside 1..96.
    static TrophyRoadDef GetTrophyRoadData(int tier);
    // The tier t with toUnlock(t) <= points < toUnlock(t + 1), the last tier open above; 0 below
    // the first threshold.
    static int GetCurrentTier(int points);

  private:
    static const std::array<TrophyRoadDef, kTiers> kRows;
};
