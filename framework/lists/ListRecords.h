#pragma once
#include <memory>

#include "platform/engine/World.h"

// What the lists read of the signed-in player's records.
class IListRecords {
  public:
    virtual ~IListRecords() = default;
    // The tier of the current season's record.
    virtual int CurrentSeasonTier() const = 0;
    // The trophy road reward tier reached.
    virtual int TrophyRewardTier() const = 0;
};

// The records source of one world. Until the player data gives its own, every value reads 0.
class ListRecords {
  public:
    explicit ListRecords(platform::engine::World&);
    static ListRecords& Of(platform::engine::World& world) { return world.Service<ListRecords>(); }

    const IListRecords& Get() const { return *records_; }
    // Null puts the stand-in back.
    void Set(std::shared_ptr<const IListRecords> records);

  private:
    std::shared_ptr<const IListRecords> records_;
};
