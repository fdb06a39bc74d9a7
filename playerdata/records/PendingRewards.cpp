/*
 * Keeps a list of granted boxes, each under its own index, and mirrors additions and removals to
 * the store. Loading checks the keys, sorts by index and hands the entries to the constructor,
 * which places next_ above them. Add then takes its index from next_, and Remove and Find search
 * the list by that index.
 */
#include "playerdata/records/PendingRewards.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace {
std::string Base(std::int32_t index) {
    return "PendingRewards/" + DecimalKey(index);
}

// The index a stored key names: a canonical decimal inside 32 bits.
std::optional<std::int32_t> IndexOfKey(const std::string& key) {
    std::int32_t value = 0;
    auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), value);
    // The comparison with DecimalKey refuses other spellings: "07" parses to 7 but is not "7", so
    // two keys cannot claim one index.
    if (error != std::errc() || end != key.data() + key.size() || DecimalKey(value) != key)
        return std::nullopt;
    return value;
}
}  // namespace

// Puts next_ one above the highest entry: indexes 2 and 7 give 8. At the 32-bit maximum it stays
// there, as adding 1 would overflow.
PendingRewards::PendingRewards(std::deque<PendingReward> entries) : Entries(std::move(entries)) {
    for (auto& e : Entries)
        if (e.Index >= next_)
            next_ = e.Index == std::numeric_limits<std::int32_t>::max() ? e.Index : e.Index + 1;
}

std::int32_t PendingRewards::Add(std::int32_t item, std::int32_t idItem, const std::string& source) {
    std::int32_t index = next_;
    // Once next_ rests at the maximum and that index is taken, the scan below picks a gap: with 0,
    // 1 and the maximum in use it returns 2.
    if (next_ < std::numeric_limits<std::int32_t>::max()) ++next_;
    if (Find(index)) {  // the indexes ran out at the top: the lowest free one
        index = 0;
        while (Find(index)) ++index;
    }
    Entries.emplace_back(index, item, idItem, CutUtf8(source, RecordReader::kMaxText));
    if (!link_.CanWrite()) return index;
    // Sends from the stored entry, so Source goes out cut just as it is in memory.
    const auto& e = Entries.back();
    link_.Send("PendingRewards/Add saved.", {{Base(index) + "/Index", index},
                                             {Base(index) + "/Item", e.Item},
                                             {Base(index) + "/IdItem", e.IdItem},
                                             {Base(index) + "/Source", e.Source}});
    return index;
}

bool PendingRewards::Remove(std::int32_t index) {
    auto it = std::find_if(Entries.begin(), Entries.end(), [&](auto& e) { return e.Index == index; });
    if (it == Entries.end()) return false;
    Entries.erase(it);
    // Sends null for the whole entry path, not for each of its four leaves.
    if (link_.CanWrite()) link_.Send("PendingRewards/Remove saved.", {{Base(index), nullptr}});
    return true;
}

// The pointer leads into Entries, so a later Remove can invalidate it.
const PendingReward* PendingRewards::Find(std::int32_t index) const {
    for (auto& e : Entries)
        if (e.Index == index) return &e;
    return nullptr;
}

Json PendingRewards::ToJson() const {
    Json out = Json::object();
    for (auto& e : Entries)
        out[DecimalKey(e.Index)] = {
            {"Index", e.Index}, {"Item", e.Item}, {"IdItem", e.IdItem}, {"Source", e.Source}};
    return out;
}

PendingRewards PendingRewards::FromJson(const Json& node, bool& damaged) {
    std::deque<PendingReward> entries;
    // A null node is simply an empty list and not damage.
    if (!node.is_null() && !node.is_object()) damaged = true;
    if (node.is_object()) {
        for (auto it = node.begin(); it != node.end(); ++it) {
            auto index = IndexOfKey(it.key());
            if (!index || !it.value().is_object() || entries.size() >= RecordReader::kMaxChildren) {
                damaged = true;
                continue;
            }
            RecordReader r(it.value(), damaged);
            entries.emplace_back(*index, r.Int("Item"), r.Int("IdItem"), r.Text("Source"));
        }
    }
    // Sorts by number because key order can differ: as text, "10" comes before "2".
    std::sort(entries.begin(), entries.end(), [](auto& a, auto& b) { return a.Index < b.Index; });
    return PendingRewards(std::move(entries));
}
