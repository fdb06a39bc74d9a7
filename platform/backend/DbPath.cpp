/*
 * Checks and takes apart textual paths into the segments of the JSON tree, and does the arithmetic
 * on them. Parse is the way in from text and puts each segment through IsValidKey; Parent and Join
 * build new paths from segments already checked, so they need not check them again.
 */
#include "platform/backend/DbPath.h"

#include "platform/backend/JsonTree.h"

namespace platform::backend {
namespace {

// Returns false so that a failed check can set its reason and return in one statement; `error` may
// be null.
bool SetError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

}  // namespace

bool DbPath::IsValidKey(std::string_view key, std::string* error) {
    if (key.empty()) return SetError(error, "empty path segment");
    if (key.size() > kMaxKeyBytes) return SetError(error, "path segment too long");
    for (char ch : key) {
        // Where char is signed, the bytes of a multi-byte character would be negative and pass for
        // control characters, hence the cast.
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F) return SetError(error, "control character in path segment");
        if (ch == '.' || ch == '/') return SetError(error, "'.' or '/' in path segment");
    }
    if (!json_tree::IsValidUtf8(key)) return SetError(error, "path segment is not valid UTF-8");
    return true;
}

std::optional<DbPath> DbPath::Parse(std::string_view text, std::string* error) {
    if (!text.empty() && text.front() == '/') text.remove_prefix(1);
    if (!text.empty() && text.back() == '/') text.remove_suffix(1);
    std::vector<std::string> segments;
    // Both "" and "/" end up here and mean the root. Only one slash is dropped at each end, so
    // "//a" and "a//b" still fail on an empty segment.
    if (text.empty()) return DbPath();
    size_t start = 0;
    while (true) {
        size_t slash = text.find('/', start);
        auto segment =
            text.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        if (!IsValidKey(segment, error)) return std::nullopt;
        segments.emplace_back(segment);
        // Tested after adding, so 32 segments pass and the 33rd fails.
        if (segments.size() > kMaxDepth) {
            SetError(error, "path too deep");
            return std::nullopt;
        }
        if (slash == std::string_view::npos) break;
        start = slash + 1;
    }
    return DbPath(std::move(segments));
}

const std::string& DbPath::Key() const {
    // Static, because the caller gets a reference that must outlive this call.
    static const std::string empty;
    return segments_.empty() ? empty : segments_.back();
}

DbPath DbPath::Parent() const {
    // The root is its own parent, so a loop climbing upwards must stop on IsRoot.
    if (segments_.empty()) return {};
    return DbPath(std::vector<std::string>(segments_.begin(), segments_.end() - 1));
}

std::optional<DbPath> DbPath::Join(const DbPath& relative) const {
    // Only the depth can go wrong here: 30 and 2 segments fit, 30 and 3 do not.
    if (segments_.size() + relative.segments_.size() > kMaxDepth) return std::nullopt;
    auto segments = segments_;
    segments.insert(segments.end(), relative.segments_.begin(), relative.segments_.end());
    return DbPath(std::move(segments));
}

std::string DbPath::ToString() const {
    std::string out;
    for (size_t i = 0; i < segments_.size(); ++i) {
        if (i) out += '/';
        out += segments_[i];
    }
    return out;
}

bool DbPath::IsAncestorOrSelf(const DbPath& other) const {
    if (segments_.size() > other.segments_.size()) return false;
    for (size_t i = 0; i < segments_.size(); ++i)
        if (segments_[i] != other.segments_[i]) return false;
    return true;
}

}  // namespace platform::backend
