#pragma once
#include <utility>
#include <vector>

#include "playerdata/catalogue/CatalogueRecords.h"

// One kind of catalogue record and its lookups. A lookup is a linear scan from the first record
// and the first match wins; records are handed out by value, so a caller's copy never changes
// the catalogue. A key it does not hold answers the record's placeholder.
template <class Record>
class ProfileService {
  public:
    using Key = decltype(std::declval<const Record&>().Key());

    ProfileService() = default;
    explicit ProfileService(std::vector<Record> records) : records_(std::move(records)) {}

    // False, with an all-empty record, when the key is not held.
    bool TryGet(Key key, Record& out) const {
        for (const auto& record : records_)
            if (record.Key() == key) {
                out = record;
                return true;
            }
        out = Record{};
        return false;
    }

    Record GetValue(Key key) const {
        Record out;
        return TryGet(key, out) ? out : Record::Placeholder();
    }

    int GetCount() const { return static_cast<int>(records_.size()); }
    int Length() const { return GetCount(); }
    const std::vector<Record>& records() const { return records_; }

  private:
    std::vector<Record> records_;
};

using CurrenciesService = ProfileService<CurrencyData>;
using ItensService = ProfileService<ItensData>;
using PlayersService = ProfileService<PlayerData>;
using BadgesService = ProfileService<BadgesData>;
using GameModeService = ProfileService<GameModeData>;
using AvatarsImagesService = ProfileService<AvatarImagesData>;
using TrucoModeService = ProfileService<TrucoModeData>;
using GameLevelService = ProfileService<GameLevelData>;
using FrontDeckService = ProfileService<FrontData>;
using BackDeckService = ProfileService<BackData>;
using GradientNameService = ProfileService<GradientNameData>;
using RarityService = ProfileService<RarityData>;
using AchievementServices = ProfileService<AchievementStruct>;
