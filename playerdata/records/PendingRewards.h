#pragma once
#include <cstdint>
#include <deque>
#include <string>

#include "playerdata/records/RecordReader.h"
#include "playerdata/records/RecordWriter.h"

// One reward box granted and not opened yet (PendingRewards/{Index}).
struct PendingReward {
    std::int32_t Index = 0;
    std::int32_t Item = 0;  // the box's kind, an Itens value of the catalogue
    std::int32_t IdItem = 0;
    std::string Source;  // the key of what paid for it
    PendingReward() = default;
    PendingReward(std::int32_t index, std::int32_t item, std::int32_t idItem, std::string source)
        : Index(index), Item(item), IdItem(idItem), Source(std::move(source)) {}
};

// The boxes waiting to be opened, oldest first (PendingRewards). A box is kept here from the
// update that grants it to the one that opens it, so a box survives a killed app and opens once.
class PendingRewards {
  public:
    std::deque<PendingReward> Entries;

    PendingRewards() = default;
    explicit PendingRewards(std::deque<PendingReward> entries);

    // Appends a box under an index never used in this run; returns that index.
    std::int32_t Add(std::int32_t item, std::int32_t idItem, const std::string& source);
    // False when no box has that index.
    bool Remove(std::int32_t index);
    const PendingReward* Find(std::int32_t index) const;

    Json ToJson() const;
    // Entries in index order; a child that is not a box (a non-decimal key, not an object) is skipped.
    static PendingRewards FromJson(const Json& node, bool& damaged);
    void Attach(const RecordWriter* writer) { link_.Attach(writer); }

  private:
    std::int32_t next_ = 0;
    RecordLink link_;
};
