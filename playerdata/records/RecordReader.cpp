/*
 * Turns one JSON node into typed fields, with every getter going through Member, which treats an
 * absent key, a null value and a non-object node alike. Numbers then pass through Ranged, which
 * holds the single range check, and nested nodes go through Object, which Children builds on.
 * Wrong input only ever sets the shared damage flag and is never cleared here, so one flag can
 * collect the result of many readers.
 */
#include "playerdata/records/RecordReader.h"

#include <limits>

#include "platform/engine/Log.h"

std::string CutUtf8(std::string_view text, size_t maxBytes) {
    if (text.size() <= maxBytes) return std::string(text);
    // text[end] is the first byte to be dropped, and it exists because the text is longer than
    // maxBytes.
    size_t end = maxBytes;
    // Step back over continuation bytes so a character is never split.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return std::string(text.substr(0, end));
}

// Both arguments are kept as references and must outlive the reader.
RecordReader::RecordReader(const Json& node, bool& damaged) : node_(node), damaged_(damaged) {
    if (!node_.is_null() && !node_.is_object()) damaged_ = true;
}

const Json* RecordReader::Member(const char* key) const {
    if (!node_.is_object()) return nullptr;
    auto it = node_.find(key);
    if (it == node_.end() || it->is_null()) return nullptr;
    return &*it;
}

std::int64_t RecordReader::Ranged(const char* key, std::int64_t lo, std::int64_t hi) const {
    auto* m = Member(key);
    if (!m) return 0;
    if (m->is_number_unsigned()) {
        auto u = m->get<std::uint64_t>();
        // The lower bound needs no test here because callers pass a lo of zero or less.
        if (u <= static_cast<std::uint64_t>(hi)) return static_cast<std::int64_t>(u);
    } else if (m->is_number_integer()) {
        auto v = m->get<std::int64_t>();
        if (v >= lo && v <= hi) return v;
    }
    damaged_ = true;
    return 0;
}

std::int32_t RecordReader::Int(const char* key) const {
    return static_cast<std::int32_t>(
        Ranged(key, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::int64_t RecordReader::Int64(const char* key) const {
    return Ranged(key, std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
}

std::int64_t RecordReader::Time(const char* key) const {
    return Ranged(key, 0, kMaxTicks);
}

bool RecordReader::Bool(const char* key) const {
    auto* m = Member(key);
    if (!m) return false;
    if (m->is_boolean()) return m->get<bool>();
    damaged_ = true;
    return false;
}

std::string RecordReader::Text(const char* key, size_t maxBytes) const {
    auto* m = Member(key);
    if (!m) return {};
    if (!m->is_string()) {
        damaged_ = true;
        return {};
    }
    return CutUtf8(m->get_ref<const std::string&>(), maxBytes);
}

const Json& RecordReader::Object(const char* key) const {
    // Static, because callers receive a reference that outlives this call.
    static const Json null;
    auto* m = Member(key);
    if (!m) return null;
    if (!m->is_object()) {
        damaged_ = true;
        return null;
    }
    return *m;
}

void RecordReader::Children(const char* key,
                            const std::function<void(const std::string&, const Json&)>& fn) const {
    const Json& node = Object(key);
    if (!node.is_object()) return;
    size_t count = 0;
    for (auto it = node.begin(); it != node.end(); ++it) {
        // Exactly 1024 children pass silently; the 1025th triggers the warning.
        if (count++ == kMaxChildren) {
            platform::engine::Log::Warning("records: {} holds {} children; only the first {} are read", key,
                                           node.size(), kMaxChildren);
            return;
        }
        fn(it.key(), it.value());
    }
}
