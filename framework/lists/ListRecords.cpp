/*
 * Keeps the lists' records source from being null: until one is set, or after null is set, both
 * tiers read 0.
 */
#include "framework/lists/ListRecords.h"

namespace {
struct NoRecords final : IListRecords {
    int CurrentSeasonTier() const override { return 0; }
    int TrophyRewardTier() const override { return 0; }
};
}  // namespace

ListRecords::ListRecords(platform::engine::World&) : records_(std::make_shared<NoRecords>()) {}

void ListRecords::Set(std::shared_ptr<const IListRecords> records) {
    records_ = records ? std::move(records) : std::make_shared<NoRecords>();
}
